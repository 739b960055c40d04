#include "ui/win32/accessible_name.h"

#include <oleacc.h>

#include <utility>

#include "base/win32/text.h"

namespace tavlo::win32 {

namespace {

// Answers as the system's object for the window answers, but for the name of
// the window itself.
class NamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to inner without adding one; the destructor gives it back.
  // The name is held as a copy, so it outlives the string the caller passed.
  NamedAccessible(IAccessible* inner, std::wstring name) : inner_(inner), name_(std::move(name)) {}
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // These three are answered with the wrapper itself. Were they forwarded, a client asking for
    // IAccessible would get the system object and with it the system's name.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      // COM hands out interface pointers with a reference already counted for the receiver, who
      // releases it later.
      AddRef();
      return S_OK;
    }
    // The others (the window, the children) are the system object's.
    return inner_->QueryInterface(riid, out);
  }
  // Counted with interlocked operations, so that references taken and dropped on different threads
  // are not lost.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because the object may be gone after this line; reading
    // refs_ again for the return value would touch freed memory.
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Only a request about the window itself, an integer child id equal to CHILDID_SELF, gets the
    // name held here; names of its parts come from the system object.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return inner_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
    // The string now belongs to the caller, who frees it. An empty name still yields an allocated
    // empty string, so null means only that memory ran out.
    return *name ? S_OK : E_OUTOFMEMORY;
  }

  // Everything else as the system answers it.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* error, UINT* argError) override {
    return inner_->Invoke(id, riid, locale, flags, params, result, error, argError);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return inner_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return inner_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return inner_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return inner_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return inner_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return inner_->get_accFocus(focus); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return inner_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return inner_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return inner_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
  // Setting a name goes to the system object and leaves name_ alone, so get_accName for the window
  // keeps answering the name given at construction.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  // Private, so the object can be neither placed on the stack nor deleted from outside; Release is
  // the way it ends.
  ~NamedAccessible() { inner_->Release(); }

  // Starts at 1 for the creator, which therefore owes one Release and must not call AddRef for
  // itself first.
  LONG refs_ = 1;
  IAccessible* inner_;
  std::wstring name_;
};

}  // namespace

std::wstring AccessibleText(const std::string& utf8) {
  constexpr size_t kMaxUnits = 32767;
  std::wstring text = Widen(utf8);
  if (text.size() > kMaxUnits) {
    size_t keep = kMaxUnits;
    if (IS_HIGH_SURROGATE(text[keep - 1])) --keep;
    text.resize(keep);
  }
  return text;
}

// wParam must be the one that came with the WM_GETOBJECT message, as LresultFromObject needs it to
// prepare the object for the asking client. A return of 0 means no object is supplied.
LRESULT AccessibleObjectNamed(HWND hwnd, WPARAM wParam, const std::wstring& name) {
  IAccessible* system = nullptr;
  if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&system))) ||
      !system)
    return 0;
  // From here the wrapper owns the system object, so releasing the wrapper is the only cleanup
  // left on either outcome.
  auto* named = new NamedAccessible(system, name);
  // The result holds a reference of its own; ours goes.
  LRESULT result = LresultFromObject(IID_IAccessible, wParam, named);
  // Done before the result is examined, so a failed LresultFromObject also frees the wrapper and,
  // through it, the system object.
  named->Release();
  // LresultFromObject reports failure as a negative error code, which must not reach the client as
  // if it stood for an object.
  return result < 0 ? 0 : result;
}

}  // namespace tavlo::win32
