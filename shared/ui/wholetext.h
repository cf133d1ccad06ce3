#pragma once
// Lists laid out narrower than what they show here: the drop-down opens wide enough for its longest item
// and the tooltip shows the whole current text, so nothing reads cut short.
class QComboBox;

namespace kv {

void showWholeText(QComboBox *box);

} // namespace kv
