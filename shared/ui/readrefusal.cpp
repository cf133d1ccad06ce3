#include "ui/readrefusal.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace kv {

namespace {

QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// The file's name before the reason.
QString named(const QString &path, const QString &reason) {
    return path + QStringLiteral(": ") + reason;
}

} // namespace

QString readErrorText(int error) {
    switch (error) {
    case ENOENT:
        return u("파일이 없습니다.");
    case EFBIG:
        return u("16 MiB보다 큰 파일입니다.");
    case EILSEQ:
        return u("텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)");
    case EACCES:
    case EPERM:
        return u("파일을 읽을 권한이 없습니다.");
    default:
        return u("파일을 읽을 수 없습니다. (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString actionRefusalText(const ReadResult &r, const QString &path, size_t capacity) {
    if (r.status == ReadStatus::LoadFailed) {
        // The readers take regular files only: a folder or a device at the path is there, yet not found.
        if (r.error == ENOENT && QFileInfo::exists(path))
            return named(path, u("일반 파일이 아닙니다."));
        return r.error ? named(path, readErrorText(r.error)) : QString();
    }
    if (r.status != ReadStatus::Refused)
        return {};
    switch (r.refusal) {
    case Refusal::None:
        break;
    case Refusal::EmptyFile:
        return named(path, u("빈 파일입니다."));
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
    case Refusal::CountsExceed:
        return named(path, u("모듈 수나 씬 수가 읽을 수 있는 범위를 벗어납니다."));
    case Refusal::UnknownCondition:
        return named(path, u("%1번째 문의 조건 종류(%2)를 알 수 없습니다.").arg(r.counted + 1).arg(r.whole));
    case Refusal::UnknownExecution:
        return named(path, u("%1번째 문의 실행 종류(%2)를 알 수 없습니다.").arg(r.counted + 1).arg(r.whole));
    }
    return {};
}

} // namespace kv
