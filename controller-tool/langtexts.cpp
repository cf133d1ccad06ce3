#include "langtexts.h"

#include "core/codepage.h"

const std::string &KvdeskTexts::get(std::string_view key) const {
    static const std::string empty;
    auto it = text.find(key);
    return it == text.end() ? empty : it->second;
}

QString KvdeskTexts::q(std::string_view key) const { return kv::fromCp949(get(key)); }
