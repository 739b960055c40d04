#pragma once
// Portable controls. A control holds its own state; its peer (from the back
// end) shows that state. The program reads state, never asks the peer. What the
// user changes outside the program's code (a frame drag, a click) the back end
// writes into the state first through the Notify* calls, then the control
// raises its event, so handlers always read the truth.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/align.h"
#include "base/font.h"
#include "base/types.h"

namespace tavlo::ui {

class Application;
class Control;
class PopupMenu;

enum class ControlKind {
  Form, Label, Button, RichEdit, Image, Splitter, Panel, Edit,
  // The dialog controls (ui/dialog_controls.h).
  CheckBox, RadioButton, RadioGroup, UpDown, PageControl, TabSheet, ScrollBox, SpeedButton, HotKey,
  // A list of rows in columns (ui/list_view.h).
  ListView,
};

enum class MouseButton { Left, Right, Middle };

// What changed in a control's state, so a peer updates only that.
enum class Change { Bounds, Visible, Text, Appearance, Enabled, Hint, Focus, Selection };

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Changed(Change what) = 0;
};

// The mouse pointer's shape over a control.
constexpr int crDefault = 0;
constexpr int crSizeNS = -7;
constexpr int crSizeNWSE = -8;
constexpr int crSizeWE = -9;

using MouseEvent = std::function<void(Control& sender, MouseButton button, int x, int y)>;
using MoveEvent = std::function<void(Control& sender, int x, int y)>;
using NotifyEvent = std::function<void(Control& sender)>;
// key: the platform's virtual-key code (VK_ESCAPE_KEY below). A handler that
// sets it to 0 takes the key: the control itself does not act on it then (an
// edit's caret does not move on an arrow the program uses).
using KeyEvent = std::function<void(Control& sender, int& key)>;

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  ControlKind Kind() const { return kind_; }
  Application& App() const { return app_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }
  ControlPeer* Peer() const { return peer_.get(); }
  const std::string& Name() const { return name_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Caption of a form, label or button; the text of an edit.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const tavlo::Font& Font() const { return font_; }
  void SetFont(const tavlo::Font& font);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);

  // The name a screen reader gives the control where its caption says too
  // little (a button of one character); empty: the caption, as the system
  // reads it. Read by the back end each time it is asked.
  const std::string& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(const std::string& name) { accessibleName_ = name; }

  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t tag) { tag_ = tag; }

  tavlo::Align Align() const { return align_; }
  void SetAlign(tavlo::Align align);

  ui::PopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(ui::PopupMenu* menu) { popupMenu_ = menu; }

  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }

  // Gives the control the keyboard focus.
  void SetFocus() { Tell(Change::Focus); }

  // The pointer's shape while it is over the control; read by the back end.
  int Cursor() const { return cursor_; }
  void SetCursor(int cursor) { cursor_ = cursor; }

  // Client area size: for a child control its whole size; a form's back end
  // reports its own (the frame takes the rest).
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }

  // Places the children that have an alignment, in the order they were added:
  // left and right take their width from the free area's edges, client takes
  // what is left.
  void Realign();

  MouseEvent OnMouseDown, OnMouseUp;
  MoveEvent OnMouseMove;
  NotifyEvent OnClick, OnDblClick, OnResize;
  // A key pressed and released while the control has the keyboard focus,
  // before the control itself acts on it. Every control that takes the focus
  // raises them.
  KeyEvent OnKeyDown, OnKeyUp;

  // Back end side: the user acted on the control.
  void NotifyBounds(int left, int top, int width, int height);
  void NotifyMouseDown(MouseButton button, int x, int y);
  void NotifyMouseMove(int x, int y);
  void NotifyMouseUp(MouseButton button, int x, int y);
  // A control with a state of its own (a check box) changes it first.
  virtual void NotifyClick();
  void NotifyDblClick();
  // True when the handler took the key (set it to 0).
  bool NotifyKeyDown(int key);
  bool NotifyKeyUp(int key);
  // The user typed into an edit: the back end hands over its new text.
  void NotifyText(const std::string& text) { caption_ = text; }

 protected:
  Control(Application& app, Control* parent, ControlKind kind, std::string name);
  // Called by every constructor of a concrete control once its own state is set.
  void CreatePeer();
  void Tell(Change what) {
    if (peer_) peer_->Changed(what);
  }
  virtual void Resized();

 private:
  Application& app_;
  Control* parent_;
  ControlKind kind_;
  std::string name_;
  std::vector<Control*> children_;
  std::unique_ptr<ControlPeer> peer_;

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TColor color_ = clBtnFace;
  tavlo::Font font_;
  std::string hint_;
  bool showHint_ = false;
  std::string accessibleName_;
  std::intptr_t tag_ = 0;
  tavlo::Align align_ = tavlo::Align::None;
  ui::PopupMenu* popupMenu_ = nullptr;
  int helpContext_ = 0;
  int cursor_ = crDefault;
};

class Label : public Control {
 public:
  Label(Control& parent, std::string name);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; }
  // Stored with the label's stream; the program itself only writes them.
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v) { parentColor_ = v; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v) { parentFont_ = v; }
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v) { parentShowHint_ = v; }

 private:
  bool transparent_ = false;
  bool wordWrap_ = false;
  bool autoSize_ = true;
  bool parentColor_ = true;
  bool parentFont_ = true;
  bool parentShowHint_ = true;
};

class Button : public Control {
 public:
  Button(Control& parent, std::string name);
  // A button that shows a picture instead of a caption: the shell icon of
  // this file on a white square (empty: none).
  const std::string& GlyphSource() const { return glyphSource_; }
  void SetGlyphSource(const std::string& path);

 private:
  std::string glyphSource_;
};

// A picture: the shell icon of a file drawn on a white 32 x 32 square and
// stretched to the control's size. A file without an icon shows the square.
class Image : public Control {
 public:
  Image(Control& parent, std::string name);
  const std::string& IconSource() const { return iconSource_; }
  void SetIconSource(const std::string& path);

 private:
  std::string iconSource_;
};

// A bar the user drags to resize the aligned control before it.
class Splitter : public Control {
 public:
  Splitter(Control& parent, std::string name);
  int MinSize() const { return minSize_; }
  void SetMinSize(int size) { minSize_ = size; }
  // Puts the splitter after every other control of its alignment.
  void Reseat();
  NotifyEvent OnMoved;

 private:
  Control* Target() const;
  void Press(int x);
  void Drag(int x);
  void Release();

  int minSize_ = 30;
  int pressX_ = 0;
  bool dragging_ = false;
};

// A multi-line text editor (the in-place editor of a note). Its text is its
// lines, each followed by CR LF; the user's typing arrives through NotifyText.
class RichEdit : public Control {
 public:
  RichEdit(Control& parent, std::string name);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }

  void SetLines(const std::vector<std::string>& lines);
  // The lines split at CR LF; a last line that is empty is not counted, so a
  // text ending with a line break has as many lines as line breaks.
  std::vector<std::string> Lines() const;
  // Selects from the end back to the start, so typing replaces everything.
  void SelectAll();
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }

 private:
  bool wordWrap_ = true;
  int selStart_ = 0;
  int selLength_ = 0;
};

// Virtual-key codes the program acts on.
constexpr int VK_TAB_KEY = 9;
constexpr int VK_RETURN_KEY = 13;
constexpr int VK_ESCAPE_KEY = 27;
constexpr int VK_UP_KEY = 38;
constexpr int VK_DOWN_KEY = 40;

}  // namespace tavlo::ui
