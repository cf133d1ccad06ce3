/*
 * Turns read failures into texts for the user: a load error or a reader's refusal, each after the
 * file's name. The ReadErrorText and KvError words are decoded from code page 949.
 */
#include "ui/readrefusal.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/regularfile.h"

#include <QFile>

namespace kv {

namespace {

// The file's name before the reason.
QString named(const QString &path, const QString &reason) {
    return path + QStringLiteral(": ") + reason;
}

} // namespace

QString readErrorText(int error, const QString &path) {
    // The path goes to ReadErrorText in the system's file name encoding, and its answer is decoded
    // from code page 949.
    return fromCp949(ReadErrorText(error, QFile::encodeName(path).toStdString()));
}

QString fieldErrorText(const KvError &e, const QString &path) {
    return named(path, fromCp949(e.what()));
}

QString actionRefusalText(const ReadResult &r, const QString &path, size_t capacity) {
    if (r.status == ReadStatus::LoadFailed)
        return r.error ? named(path, readErrorText(r.error, path)) : QString();
    if (r.status != ReadStatus::Refused)
        return {};
    switch (r.refusal) {
    case Refusal::None:
        // A refusal marked None falls through to the empty result.
        break;
    case Refusal::EmptyFile:
        return named(path, MsgQ(Msg::FileEmpty));
    case Refusal::TooManyStatements:
        // The capacity is shown, so the user sees the limit the file passed.
        return named(path, MsgQ(Msg::TooManyStatements, {QString::number(capacity)}));
    case Refusal::HeaderEndsEarly:
        return named(path, MsgQ(Msg::HeaderEndsEarly));
    case Refusal::StatementsEndEarly:
        // The message gets the statement count the file declares and the number of whole
        // statements actually found.
        return named(path, MsgQ(Msg::StatementsEndEarly,
                                {QString::number(r.countedStatements), QString::number(r.wholeStatements)}));
    case Refusal::CountsExceed:
        return named(path, MsgQ(Msg::CountsOutOfRange));
    }
    return {};
}

} // namespace kv
