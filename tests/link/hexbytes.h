#pragma once
// Byte strings written as spaced hex, the way the link tests spell frames.
#include <QByteArray>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> hex(const QByteArray &text) {
    const QByteArray raw = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return {raw.begin(), raw.end()};
}

inline QByteArray toHex(const std::vector<uint8_t> &bytes) {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))
        .toHex(' ')
        .toUpper();
}
