#include "velmoratexts.h"

#include "core/codepage.h"

const std::string &VelmoraTexts::get(std::string_view key) const {
    static const std::string empty;
    auto it = text.find(key);
    return it == text.end() ? empty : it->second;
}

QString VelmoraTexts::q(std::string_view key) const {
    return kv::fromCp949(get(key));
}
