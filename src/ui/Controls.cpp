/*
 * Setters of the control models store the new state and notify the change listeners. For check
 * boxes and lists, the program's handler runs only after the listeners.
 */
#include "ui/Controls.h"

namespace stayvo {

void CheckBox::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  changed.Notify();
  if (onClick) onClick();
}

void DropDownList::AddItem(std::string text) {
  items_.push_back(std::move(text));
  changed.Notify();
}

void DropDownList::SetListIndex(int index) {
  // -1 clears the selection; an index outside -1 to items-1 is ignored without notice.
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  if (index == listIndex_) return;
  listIndex_ = index;
  changed.Notify();
  if (onSelect) onSelect();
}

void WindowModel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  changed.Notify();
}

void WindowModel::SetIconPicture(int picture) {
  iconPicture_ = picture;
  changed.Notify();
}

void WindowModel::Show() {
  visible_ = true;
  changed.Notify();
}

void WindowModel::Hide() {
  visible_ = false;
  changed.Notify();
}

}  // namespace stayvo
