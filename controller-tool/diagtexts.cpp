#include "diagtexts.h"

#include "langtexts.h"

namespace diagtext {

QString unknownPlatform(int code) {
    return QString::fromUtf8("알 수 없는 플랫폼 (%1)").arg(code);
}

QString controllerNoAnswer(const KvdeskTexts &texts) {
    return texts.q("T35") + QLatin1Char(' ') + texts.q("T36") + QLatin1Char(' ') + texts.q("T26");
}

QString idTaken(int newId) {
    return QString::fromUtf8(
               "ID %1에 이미 응답하는 vSM(QRT)가 있습니다. 바꾸면 두 vSM(QRT)의 ID가 같아집니다.\n"
               "그래도 ID를 변경하시겠습니까?")
        .arg(newId);
}

QString idChangeNoAnswer() {
    return QString::fromUtf8("vSM(QRT)가 ID 변경에 응답하지 않았습니다");
}

QString noIdTicked() {
    return QString::fromUtf8("검사할 ID를 하나 이상 선택하세요.");
}

} // namespace diagtext
