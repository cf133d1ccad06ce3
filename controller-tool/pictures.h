#pragma once
// KVdesk's pictures, all drawn in code rather than stored.
#include <QPixmap>
#include <QSize>
#include <cstdint>

class QComboBox;
class QWidget;

namespace kvdesk {

// The self-diagnosis page.
// A platform's robot with the IDs of the modules it carries; its title is the platform's entry in
// `names`, read at each paint (the fixed name when that is empty).
QWidget *newPlatformPicture(uint8_t code, const QComboBox *names, QWidget *parent);
QPixmap logoPicture(QSize size);
QPixmap controllerPicture(QSize size);
QPixmap connectionPicture(QSize size);

// The window: the port state and the buttons that start the editors.
QPixmap portGlyph(bool open);
QPixmap motionEditorPicture();
QPixmap actionEditorPicture();

// The remote panel: the remote control under the key buttons.
QPixmap remotePicture();

} // namespace kvdesk
