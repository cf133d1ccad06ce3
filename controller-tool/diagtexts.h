#pragma once
// Messages of the self-diagnosis page and the controller's platform field that the numbered language texts
// do not give (their keys: core/addedtexts.h).
#include <QString>

struct KvdeskTexts;

namespace diagtext {

// The platform field and chooser for a code that the platform table does not hold.
QString unknownPlatform(int code);
// The error read got no status from the controller (the download's wording, from the language texts).
QString controllerNoAnswer(const KvdeskTexts &texts);
// Asked before an ID change when another module already answers to the new ID.
QString idTaken(int newId);
// The module did not answer the ID change.
QString idChangeNoAnswer();
// The assembly check was asked to start with no ID ticked.
QString noIdTicked();
// A job stopped as its port went to a sibling program.
QString handedOver();

} // namespace diagtext
