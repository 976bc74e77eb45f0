// Message maps: ordered static tables that bind window messages, command ids
// and control notifications to a class's On... handlers.
//
// Every entry names its handler through a small template that is
// instantiated on the handler's member pointer, so a handler with the wrong
// signature is a compile error at its entry, not a wrong cast at run time.
// A class's table is searched first, then its base's; the first match wins.
#pragma once
#include <windows.h>

#include <type_traits>

class CCmdTarget;
class CCmdUI;

namespace framework {

typedef LRESULT (*MessageThunk)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// Commands arrive as WM_COMMAND with their notification code; an update
// request uses a code no control can send (codes are 16 bits).
const UINT kCodeUpdateCommandUi = 0x10000;

struct MessageMapEntry {
  UINT message;  // 0 ends the table
  UINT code;     // WM_COMMAND entries only
  UINT id;       // WM_COMMAND entries only
  MessageThunk thunk;
};

struct MessageMap {
  const MessageMap* (*base)();  // null for the root
  const MessageMapEntry* entries;
};

// First entry for a window message other than WM_COMMAND, or null.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message);
// First entry for a command or notification (code, id), or null.
const MessageMapEntry* FindCommandEntry(const MessageMap* map, UINT code, UINT id);

// True when P is a pointer to a member function of exactly the type Sig, of
// any class; the call through it then checks that the class is a base.
template <class P, class Sig>
struct IsHandler : std::false_type {};
template <class C, class Sig>
struct IsHandler<Sig C::*, Sig> : std::true_type {};

#define FRAMEWORK_REQUIRE_HANDLER(Sig, what) static_assert(::framework::IsHandler<decltype(F), Sig>::value, what)

template <class T, auto F>
LRESULT VoidThunk(CCmdTarget* target, WPARAM, LPARAM) {
  FRAMEWORK_REQUIRE_HANDLER(void(), "this handler must be declared void OnX()");
  (static_cast<T*>(target)->*F)();
  return 0;
}

template <class T, auto F>
LRESULT UpdateThunk(CCmdTarget* target, WPARAM, LPARAM lParam) {
  FRAMEWORK_REQUIRE_HANDLER(void(CCmdUI*), "an update handler must be declared void OnUpdateX(CCmdUI*)");
  (static_cast<T*>(target)->*F)(reinterpret_cast<CCmdUI*>(lParam));
  return 0;
}

template <class T, auto F>
LRESULT MessageThunkFor(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
  FRAMEWORK_REQUIRE_HANDLER(LRESULT(WPARAM, LPARAM), "a message handler must be declared LRESULT OnX(WPARAM, LPARAM)");
  return (static_cast<T*>(target)->*F)(wParam, lParam);
}

// The framework's windows are Unicode, so WM_CREATE brings the wide
// structure; a handler is given the one its CreateEx was called with.
LPCREATESTRUCTA CreateStructFor(LPARAM lParam);

template <class T, auto F>
LRESULT CreateThunk(CCmdTarget* target, WPARAM, LPARAM lParam) {
  FRAMEWORK_REQUIRE_HANDLER(int(LPCREATESTRUCTA), "OnCreate must be declared int OnCreate(LPCREATESTRUCTA)");
  return (static_cast<T*>(target)->*F)(CreateStructFor(lParam));
}

template <class T, auto F>
LRESULT TimerThunk(CCmdTarget* target, WPARAM wParam, LPARAM) {
  FRAMEWORK_REQUIRE_HANDLER(void(UINT_PTR), "OnTimer must be declared void OnTimer(UINT_PTR)");
  (static_cast<T*>(target)->*F)(static_cast<UINT_PTR>(wParam));
  return 0;
}

template <class T, auto F>
LRESULT InitMenuPopupThunk(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
  FRAMEWORK_REQUIRE_HANDLER(void(HMENU, UINT, BOOL),
                            "OnInitMenuPopup must be declared void OnInitMenuPopup(HMENU, UINT, BOOL)");
  (static_cast<T*>(target)->*F)(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam) != 0);
  return 0;
}

#undef FRAMEWORK_REQUIRE_HANDLER

}  // namespace framework

// In the class body; the table itself goes in the class's source file.
#define DECLARE_MESSAGE_MAP()                                \
 protected:                                                  \
  static const ::framework::MessageMap* GetThisMessageMap(); \
  const ::framework::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                   \
  const ::framework::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::framework::MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                                 \
    using TheBaseClass = baseClass;                                                              \
    static const ::framework::MessageMapEntry entries[] = {
// clang-format off
#define END_MESSAGE_MAP()                                                                 \
  {0, 0, 0, nullptr}};                                                                    \
  static const ::framework::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                            \
  }
// clang-format on

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, (id), &::framework::VoidThunk<ThisClass, &ThisClass::memberFxn>},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, ::framework::kCodeUpdateCommandUi, (id), &::framework::UpdateThunk<ThisClass, &ThisClass::memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) \
  {WM_COMMAND, BN_CLICKED, (id), &::framework::VoidThunk<ThisClass, &ThisClass::memberFxn>},
#define ON_MESSAGE(message, memberFxn) \
  {(message), 0, 0, &::framework::MessageThunkFor<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, &::framework::CreateThunk<ThisClass, &ThisClass::OnCreate>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, &::framework::VoidThunk<ThisClass, &ThisClass::OnClose>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, &::framework::TimerThunk<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_INITMENUPOPUP() \
  {WM_INITMENUPOPUP, 0, 0, &::framework::InitMenuPopupThunk<ThisClass, &ThisClass::OnInitMenuPopup>},
