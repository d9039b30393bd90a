#pragma once
// The keyboard module: the program's only way of taking keys.
//
// The BIOS gives key words (character in the low byte, scan code in the high
// byte, platform/bios_keyboard.h). Consumers work with one-byte key codes: a
// key with a character has that character as its code; a key without one
// (function and cursor keys) has 128 + its scan code. Every consumer that
// waits for a key takes it through the replaceable KeySource (ReadKey), which
// is GetKey unless a caller has set another.
#include <cstdint>
#include <functional>

namespace zamp::ui {

using KeyWord = std::uint16_t;
using KeyCode = std::uint8_t;

// Key codes the user interface uses.
inline constexpr KeyCode kKeyCtrlA = 1;
inline constexpr KeyCode kKeyCtrlD = 4;
inline constexpr KeyCode kKeyCtrlF = 6;
inline constexpr KeyCode kKeyCtrlG = 7;
inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyCtrlR = 18;
inline constexpr KeyCode kKeyCtrlS = 19;
inline constexpr KeyCode kKeyCtrlY = 25;
inline constexpr KeyCode kKeyEsc = 27;
inline constexpr KeyCode kKeyF1 = 187;
inline constexpr KeyCode kKeyHome = 199;
inline constexpr KeyCode kKeyUp = 200;
inline constexpr KeyCode kKeyPgUp = 201;
inline constexpr KeyCode kKeyLeft = 203;
inline constexpr KeyCode kKeyRight = 205;
inline constexpr KeyCode kKeyEnd = 207;
inline constexpr KeyCode kKeyDown = 208;
inline constexpr KeyCode kKeyPgDn = 209;
inline constexpr KeyCode kKeyDel = 211;

// What WaitForKey returns, with ReportToggles on, for a lock or shift state
// that changed while it waited (0 when the state went off).
inline constexpr KeyWord kToggleScrollLockOn = 255;
inline constexpr KeyWord kToggleCapsLockOn = 134;
inline constexpr KeyWord kToggleNumLockOn = 133;
inline constexpr KeyWord kToggleShiftDown = 252;

// ---- Settings ----------------------------------------------------------------------
extern bool SoundEnabled;           // the error sound sounds (ui/speaker.h); true
extern bool ReportToggles;          // WaitForKey reports lock and shift changes; false
extern bool ReminderBeep;           // WaitForKey beeps while the user keeps it waiting; false
extern std::uint32_t ReminderTicks;  // ticks before the first reminder; 540 (about 30 s)

// The key code of a BIOS key word.
KeyCode KeyCodeOf(KeyWord word);

// A key is waiting; nothing is removed.
bool KeyWaiting();
// Removes the waiting key and gives it, or false when none waits.
bool TryGetKey(KeyWord& word);
// Waits for a key, sounding the reminder and reporting toggles as set above.
KeyWord WaitForKey();
// Waits for a key and nothing else.
KeyWord WaitForKeyPlain();
// WaitForKey as a key code.
KeyCode GetKey();
// The waiting key's code without removing it; 0 when none waits.
KeyCode PeekKeyCode();
// When the waiting key's code is code, removes it and gives true; otherwise
// the buffer is left alone (another key before it stays there too).
bool TakeKeyIf(KeyCode code);
// Empties the type-ahead buffer.
void FlushKeyboard();

// The replaceable source of key codes. An empty source restores GetKey.
using KeySource = std::function<KeyCode()>;
void SetKeySource(KeySource source);
// The next key code from the current KeySource.
KeyCode ReadKey();

// Start-up: seeds the random number generator from the clock, empties the
// buffer and makes GetKey the key source.
void StartKeyboard();

}  // namespace zamp::ui
