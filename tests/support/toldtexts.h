#pragma once
// Status-bar lines both programs show, as the user reads them without a language file.
#include <QString>

namespace rig {

// A click while the controller still answers an earlier request.
inline QString controllerBusyText() {
    return QString::fromUtf8("컨트롤러가 아직 앞의 요청에 응답하는 중입니다. 다시 시도하세요.");
}

// The port closed under a download.
inline QString closedInDownloadText() {
    return QString::fromUtf8("포트가 닫혀 다운로드를 마치지 못했습니다.");
}

} // namespace rig
