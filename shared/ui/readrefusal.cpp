#include "ui/readrefusal.h"

namespace kv {

QString actionRefusalText(const ReadResult &r, const QString &path, size_t capacity) {
    if (r.status != ReadStatus::Refused)
        return {};
    switch (r.refusal) {
    case Refusal::None:
        break;
    case Refusal::TooManyStatements:
        return QStringLiteral("%1 holds more statements than an action can keep (%2).")
            .arg(path)
            .arg(capacity);
    case Refusal::HeaderEndsEarly:
        return QStringLiteral("The header of %1 ends early.").arg(path);
    case Refusal::StatementsEndEarly:
        return QStringLiteral("%1 is damaged: its header counts %2 %3, but the file ends after %4 of them.")
            .arg(path)
            .arg(r.counted)
            .arg(r.counted == 1 ? QStringLiteral("statement") : QStringLiteral("statements"))
            .arg(r.whole);
    }
    return {};
}

} // namespace kv
