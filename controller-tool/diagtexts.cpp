/*
 * Builds the self-diagnosis page's messages. Most come from the added message table, with the
 * platform code or new ID filled in; the controller's no-answer text joins three numbered language
 * texts with single spaces.
 */
#include "diagtexts.h"

#include "langtexts.h"

#include "core/addedtexts.h"

namespace diagtext {

QString unknownPlatform(int code) {
    return kv::MsgQ(kv::Msg::UnknownPlatform, {QString::number(code)});
}

QString controllerNoAnswer(const KvdeskTexts &texts) {
    return texts.q("T35") + QLatin1Char(' ') + texts.q("T36") + QLatin1Char(' ') + texts.q("T26");
}

QString idTaken(int newId) {
    return kv::MsgQ(kv::Msg::IdTaken, {QString::number(newId)});
}

QString idChangeNoAnswer() {
    return kv::MsgQ(kv::Msg::IdNoAnswer);
}

QString noIdTicked() {
    return kv::MsgQ(kv::Msg::NoIdChosen);
}

QString handedOver() {
    return kv::MsgQ(kv::Msg::HandedOverJob);
}

} // namespace diagtext
