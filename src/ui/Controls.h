#pragma once
// Control models. Setting a value or a selection in code reports the change
// exactly as a user action does, before the setter returns; the program's
// chains of handlers rely on that, and neither Qt nor Win32 controls behave
// so. The views draw these models and report the user's actions to them.
#include <functional>
#include <string>
#include <vector>

namespace stayvo {

// A listener list: views subscribe to redraw, tests to observe.
class ChangeListeners {
 public:
  void Subscribe(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void Notify() const {
    for (const auto& listener : listeners_) listener();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

class CheckBox {
 public:
  // 0 unticked, 1 ticked, 2 grey.
  int Value() const { return value_; }
  // A change runs the click handler, as a click does; the same value does nothing.
  void SetValue(int value);
  // The user clicked, pressed space or the access key: 0 and 2 become 1, 1 becomes 0.
  void UserClick() { SetValue(value_ == 1 ? 0 : 1); }

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  std::function<void()> onClick;
  ChangeListeners changed;

 private:
  int value_ = 0;
  std::string tag_;
};

class DropDownList {
 public:
  void AddItem(std::string text);
  const std::vector<std::string>& Items() const { return items_; }
  // -1 when nothing is selected.
  int ListIndex() const { return listIndex_; }
  // A change runs the selection handler, as the user's choice does.
  void SetListIndex(int index);

  std::function<void()> onSelect;
  ChangeListeners changed;

 private:
  std::vector<std::string> items_;
  int listIndex_ = -1;
};

class WindowModel {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // Picture number of the image list used as the window icon; 0 for none.
  int IconPicture() const { return iconPicture_; }
  void SetIconPicture(int picture);
  bool Visible() const { return visible_; }
  void Show();
  void Hide();

  ChangeListeners changed;

 private:
  std::string caption_;
  int iconPicture_ = 0;
  bool visible_ = false;
};

// A picture or label whose only state the program changes is its visibility.
class VisibleFlag {
 public:
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed.Notify();
  }
  ChangeListeners changed;

 private:
  bool visible_ = true;
};

}  // namespace stayvo
