/*
 * Holds the state the controls share, lays out aligned children and runs the event handlers. A
 * setter returns early when nothing changes; otherwise it stores the value first and then reports
 * it through Tell or realigns the parent. NotifyBounds takes in new bounds without Tell, so they
 * are not reported back. The other Notify methods run their handlers under Application::Guard, so
 * a failure ends in the error report. The classes derived from Control create their peer in their
 * own constructors, once the shared part is ready.
 */
#include "ui/control.h"

#include <algorithm>
#include <iterator>

#include "ui/application.h"

namespace tavlo::ui {

Control::Control(Application& app, Control* parent, ControlKind kind, std::string name)
    : app_(app), parent_(parent), kind_(kind), name_(std::move(name)) {
  if (parent_) {
    // Room for a few at once: a note has two children, a dialog's page a handful.
    if (parent_->children_.empty()) parent_->children_.reserve(4);
    parent_->children_.push_back(this);
    // The font is copied once: a later SetFont on the parent does not reach children that already
    // exist.
    font_ = parent_->font_;
  }
}

Control::~Control() {
  // The peer was made with a reference to this control, so it goes while the fields and the parent
  // link are still whole.
  peer_.reset();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void Control::CreatePeer() { peer_ = app_.GetBackend().CreatePeer(*this); }

void Control::SetBounds(int left, int top, int width, int height) {
  // A size below zero is kept as given (a preview dragged past its corner
  // reports it); the back end draws such a control at zero.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // A mere move leaves the children alone and does not fire OnResize.
  bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Tell(Change::Bounds);
  if (resized) Resized();
}

void Control::Resized() {
  // Children are laid out first, so an OnResize handler sees them in their new places.
  Realign();
  if (OnResize) OnResize(*this);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // An aligned control takes or gives back its room in the parent.
  if (parent_ && align_ != Align::None) parent_->Realign();
  Tell(Change::Visible);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Tell(Change::Enabled);
}

void Control::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Tell(Change::Text);
}

void Control::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Tell(Change::Appearance);
}

void Control::SetFont(const tavlo::Font& font) {
  if (font == font_) return;
  font_ = font;
  Tell(Change::Appearance);
}

void Control::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Tell(Change::Hint);
}

void Control::SetShowHint(bool show) {
  if (show == showHint_) return;
  showHint_ = show;
  Tell(Change::Hint);
}

void Control::SetAlign(tavlo::Align align) {
  if (align == align_) return;
  // Align::None leaves the control's own bounds as they stand; only its siblings move into the
  // room it gave up.
  align_ = align;
  if (parent_) parent_->Realign();
}

// Each pass cuts its strip from the free rectangle, and Client takes what is left. In a client
// area of 200 by 100, a top child 20 high gets 0, 0, 200, 20; a left child 50 wide then gets 0,
// 20, 50, 80; the client child gets 50, 20, 150, 80.
void Control::Realign() {
  int freeLeft = 0, freeTop = 0;
  int freeRight = ClientWidth(), freeBottom = ClientHeight();
  auto place = [&](Control* child, tavlo::Align pass) {
    auto put = [child](int l, int t, int w, int h) {
      // The free room can go below zero: two top children 60 high in a height of 100 leave -20,
      // which becomes 0 here.
      child->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    };
    switch (pass) {
      case Align::Top:
        put(freeLeft, freeTop, freeRight - freeLeft, child->height_);
        freeTop += child->height_;
        break;
      case Align::Bottom:
        put(freeLeft, freeBottom - child->height_, freeRight - freeLeft, child->height_);
        freeBottom -= child->height_;
        break;
      case Align::Left:
        put(freeLeft, freeTop, child->width_, freeBottom - freeTop);
        freeLeft += child->width_;
        break;
      case Align::Right:
        put(freeRight - child->width_, freeTop, child->width_, freeBottom - freeTop);
        freeRight -= child->width_;
        break;
      case Align::Client:
        // Nothing is taken off the free rectangle, so several client children lie on top of each
        // other.
        put(freeLeft, freeTop, freeRight - freeLeft, freeBottom - freeTop);
        break;
      case Align::None:
        break;
    }
  };
  // How many visible children take each alignment, counted in one look:
  // most forms have one aligned control or none, and a form is realigned at
  // every change of its size.
  constexpr tavlo::Align kPasses[] = {Align::Top, Align::Bottom, Align::Left, Align::Right,
                                      Align::Client};
  int inPass[std::size(kPasses)] = {};
  Control* lastInPass[std::size(kPasses)] = {};
  for (Control* child : children_) {
    const auto* pass = std::find(std::begin(kPasses), std::end(kPasses), child->align_);
    if (!child->visible_ || pass == std::end(kPasses)) continue;  // hidden, or Align::None
    const auto p = static_cast<size_t>(pass - std::begin(kPasses));
    ++inPass[p];
    lastInPass[p] = child;
  }
  for (size_t p = 0; p < std::size(kPasses); ++p) {
    tavlo::Align pass = kPasses[p];
    if (inPass[p] == 0) continue;
    if (inPass[p] == 1) {
      // The usual case (a note's text, a dialog's one client control):
      // nothing to order.
      place(lastInPass[p], pass);
      continue;
    }
    auto inLine = [pass](const Control* c) { return c->align_ == pass && c->visible_; };
    // Controls of one alignment line up in the order they stand now, so a
    // control moved past the others (a splitter) is placed after them.
    std::vector<Control*> line;
    std::copy_if(children_.begin(), children_.end(), std::back_inserter(line), inLine);
    // Sorted before any is placed, since placing changes the positions compared. Bottom and Right
    // compare far edges, largest first, because they stack inwards: of right edges 300 and 250,
    // the one at 300 stays outermost. Equal positions keep the order of children_.
    std::stable_sort(line.begin(), line.end(), [pass](const Control* a, const Control* b) {
      switch (pass) {
        case Align::Top: return a->top_ < b->top_;
        case Align::Bottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case Align::Left: return a->left_ < b->left_;
        case Align::Right: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    });
    for (Control* child : line) place(child, pass);
  }
}

void Control::NotifyBounds(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  if (!resized && left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) Resized();
}

void Control::NotifyMouseDown(MouseButton button, int x, int y) {
  if (OnMouseDown) app_.Guard([&] { OnMouseDown(*this, button, x, y); });
}

void Control::NotifyMouseMove(int x, int y) {
  if (OnMouseMove) app_.Guard([&] { OnMouseMove(*this, x, y); });
}

void Control::NotifyMouseUp(MouseButton button, int x, int y) {
  if (OnMouseUp) app_.Guard([&] { OnMouseUp(*this, button, x, y); });
}

void Control::NotifyClick() {
  // A click on a disabled control is dropped here; the mouse and key notifications make no such
  // check.
  if (OnClick && enabled_) app_.Guard([&] { OnClick(*this); });
}

void Control::NotifyDblClick() {
  if (OnDblClick) app_.Guard([&] { OnDblClick(*this); });
}

bool Control::NotifyKeyDown(int key) {
  if (!OnKeyDown) return false;
  app_.Guard([&] { OnKeyDown(*this, key); });
  // A key of 0 after the handler ran means that the handler used it up; without a handler the
  // answer is false.
  return key == 0;
}

bool Control::NotifyKeyUp(int key) {
  if (!OnKeyUp) return false;
  app_.Guard([&] { OnKeyUp(*this, key); });
  return key == 0;
}

Label::Label(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::Label, std::move(name)) {
  CreatePeer();
}

void Label::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Tell(Change::Appearance);
}

void Label::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  Tell(Change::Appearance);
}

Button::Button(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::Button, std::move(name)) {
  CreatePeer();
}

void Button::SetGlyphSource(const std::string& path) {
  // Not compared with the old path, so setting the same path again is reported too.
  glyphSource_ = path;
  Tell(Change::Appearance);
}

Image::Image(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::Image, std::move(name)) {
  CreatePeer();
}

void Image::SetIconSource(const std::string& path) {
  iconSource_ = path;
  Tell(Change::Appearance);
}

Splitter::Splitter(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::Splitter, std::move(name)) {
  // Set before the peer is made, so the peer finds the splitter's size already in place.
  SetBounds(0, 0, 3, 100);
  CreatePeer();
  // The splitter's own drag; its handlers stay inside the control.
  OnMouseDown = [this](Control&, MouseButton b, int x, int) {
    if (b == MouseButton::Left) Press(x);
  };
  OnMouseMove = [this](Control&, int x, int) { Drag(x); };
  OnMouseUp = [this](Control&, MouseButton, int, int) { Release(); };
}

void Splitter::Reseat() {
  if (!Parent()) return;
  // Far beyond the right edge, a left-aligned splitter sorts last in Realign. With a client width
  // of 300 it goes to 1300, then lands right after its left-aligned siblings.
  SetBounds(Parent()->ClientWidth() + 1000, Top(), Width(), Height());
  Parent()->Realign();
}

Control* Splitter::Target() const {
  // The visible control of the same alignment that ends where the splitter begins.
  if (!Parent()) return nullptr;
  // The edges must meet exactly: a target at 0 with width 120 is found only while the splitter
  // stands at 120. Otherwise the result is null and Drag does nothing.
  for (Control* sibling : Parent()->Children())
    if (sibling != this && sibling->Visible() && sibling->Align() == Align() &&
        sibling->Left() + sibling->Width() == Left())
      return sibling;
  return nullptr;
}

void Splitter::Press(int x) {
  pressX_ = x;
  dragging_ = true;
}

void Splitter::Drag(int x) {
  Control* target = Target();
  if (!dragging_ || !target || !Parent()) return;
  // pressX_ stays as it was at the press, so x must count from the splitter itself, which moves
  // along with the target. Pressed at 1 and now at 11, a target 100 wide becomes 110.
  int width = target->Width() + (x - pressX_);
  // Neither the control nor what is left of the parent gets narrower than the minimum.
  int most = Parent()->ClientWidth() - Width() - minSize_ - target->Left();
  width = std::min(width, most);
  // Applied last, so the target's minimum wins when the parent is too narrow for both. With a
  // minimum of 30, a client width of 50, a splitter 3 wide and a target at 0, most is 17 and the
  // width becomes 30.
  width = std::max(width, minSize_);
  if (width == target->Width()) return;
  target->SetWidth(width);
  Parent()->Realign();
}

void Splitter::Release() {
  if (!dragging_) return;
  // Cleared before OnMoved runs, so mouse moves handled during that handler no longer drag.
  // OnMoved also comes after a press that moved nothing.
  dragging_ = false;
  if (OnMoved) App().Guard([this] { OnMoved(*this); });
}

RichEdit::RichEdit(Control& parent, std::string name)
    : Control(parent.App(), &parent, ControlKind::RichEdit, std::move(name)) {
  SetColor(clWindow);
  CreatePeer();
}

void RichEdit::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets an ending, the last one too: "a" and "b" become "a\r\nb\r\n", which Lines
  // splits into the same two.
  for (const std::string& line : lines) text += line + "\r\n";
  SetCaption(text);
}

std::vector<std::string> RichEdit::Lines() const {
  std::vector<std::string> lines;
  const std::string& text = Caption();
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // Only text after the last line ending makes a further line, so a closing "\r\n" adds no empty
  // one, while "a\r\n\r\nb" gives "a", "" and "b".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void RichEdit::SelectAll() {
  // The selection starts at the end and runs backwards: a caption of 5 bytes gives start 5 and
  // length -5.
  selStart_ = static_cast<int>(Caption().size());
  selLength_ = -selStart_;
  Tell(Change::Selection);
}

}  // namespace tavlo::ui
