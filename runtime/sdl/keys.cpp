// KEY takes the PC keyboard's set-1 scan codes, extended (0xE0-prefixed) keys with 128 added.
// SDL scancodes name the same physical keys, so the two key sets stay where they are on
// every keyboard layout.
#include <SDL.h>

#include <array>

#include "runtime/sdl/platform.h"

namespace {

// Pairs one set-1 code with the SDL scancode of the same physical key; an extended key's code is
// stored as 128 plus the byte after the 0xE0 prefix.
struct KeyPair {
  // Must lie in 0..255, since MakeTable uses it directly as an index into a 256-entry table.
  int setOne;
  SDL_Scancode sdl;
};

// Order does not matter for lookup. Two SDL keys appear twice: keypad equals under 0x59 and 128 +
// 0x0D, keypad comma under 0x7E and 128 + 0x33. Either code of such a pair reads the same held
// key. A repeated set-1 code would keep only its last entry, because MakeTable writes the entries
// in order.
constexpr KeyPair kKeys[] = {
    // Main block, as the set-1 codes run.
    {0x01, SDL_SCANCODE_ESCAPE},
    {0x02, SDL_SCANCODE_1},
    {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},
    {0x05, SDL_SCANCODE_4},
    {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},
    {0x08, SDL_SCANCODE_7},
    {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},
    {0x0B, SDL_SCANCODE_0},
    {0x0C, SDL_SCANCODE_MINUS},
    {0x0D, SDL_SCANCODE_EQUALS},
    {0x0E, SDL_SCANCODE_BACKSPACE},
    {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q},
    {0x11, SDL_SCANCODE_W},
    {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R},
    {0x14, SDL_SCANCODE_T},
    {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U},
    {0x17, SDL_SCANCODE_I},
    {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P},
    {0x1A, SDL_SCANCODE_LEFTBRACKET},
    {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN},
    {0x1D, SDL_SCANCODE_LCTRL},
    {0x1E, SDL_SCANCODE_A},
    {0x1F, SDL_SCANCODE_S},
    {0x20, SDL_SCANCODE_D},
    {0x21, SDL_SCANCODE_F},
    {0x22, SDL_SCANCODE_G},
    {0x23, SDL_SCANCODE_H},
    {0x24, SDL_SCANCODE_J},
    {0x25, SDL_SCANCODE_K},
    {0x26, SDL_SCANCODE_L},
    {0x27, SDL_SCANCODE_SEMICOLON},
    {0x28, SDL_SCANCODE_APOSTROPHE},
    {0x29, SDL_SCANCODE_GRAVE},
    {0x2A, SDL_SCANCODE_LSHIFT},
    {0x2B, SDL_SCANCODE_BACKSLASH},
    {0x2C, SDL_SCANCODE_Z},
    {0x2D, SDL_SCANCODE_X},
    {0x2E, SDL_SCANCODE_C},
    {0x2F, SDL_SCANCODE_V},
    {0x30, SDL_SCANCODE_B},
    {0x31, SDL_SCANCODE_N},
    {0x32, SDL_SCANCODE_M},
    {0x33, SDL_SCANCODE_COMMA},
    {0x34, SDL_SCANCODE_PERIOD},
    {0x35, SDL_SCANCODE_SLASH},
    {0x36, SDL_SCANCODE_RSHIFT},
    {0x37, SDL_SCANCODE_KP_MULTIPLY},
    {0x38, SDL_SCANCODE_LALT},
    {0x39, SDL_SCANCODE_SPACE},
    {0x3A, SDL_SCANCODE_CAPSLOCK},
    {0x3B, SDL_SCANCODE_F1},
    {0x3C, SDL_SCANCODE_F2},
    {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4},
    {0x3F, SDL_SCANCODE_F5},
    {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7},
    {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10},
    {0x45, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, SDL_SCANCODE_SCROLLLOCK},
    {0x47, SDL_SCANCODE_KP_7},
    {0x48, SDL_SCANCODE_KP_8},
    {0x49, SDL_SCANCODE_KP_9},
    {0x4A, SDL_SCANCODE_KP_MINUS},
    {0x4B, SDL_SCANCODE_KP_4},
    {0x4C, SDL_SCANCODE_KP_5},
    {0x4D, SDL_SCANCODE_KP_6},
    {0x4E, SDL_SCANCODE_KP_PLUS},
    {0x4F, SDL_SCANCODE_KP_1},
    {0x50, SDL_SCANCODE_KP_2},
    {0x51, SDL_SCANCODE_KP_3},
    {0x52, SDL_SCANCODE_KP_0},
    {0x53, SDL_SCANCODE_KP_PERIOD},
    {0x56, SDL_SCANCODE_NONUSBACKSLASH},  // the extra key left of Z on ISO keyboards
    {0x57, SDL_SCANCODE_F11},
    {0x58, SDL_SCANCODE_F12},
    {0x59, SDL_SCANCODE_KP_EQUALS},
    {0x64, SDL_SCANCODE_F13},
    {0x65, SDL_SCANCODE_F14},
    {0x66, SDL_SCANCODE_F15},
    {0x67, SDL_SCANCODE_F16},
    {0x68, SDL_SCANCODE_F17},
    {0x69, SDL_SCANCODE_F18},
    {0x6A, SDL_SCANCODE_F19},
    {0x6B, SDL_SCANCODE_F20},
    {0x6C, SDL_SCANCODE_F21},
    {0x6D, SDL_SCANCODE_F22},
    {0x6E, SDL_SCANCODE_F23},
    {0x76, SDL_SCANCODE_F24},
    // Japanese and Brazilian keys.
    {0x70, SDL_SCANCODE_INTERNATIONAL2},  // Katakana/Hiragana
    {0x73, SDL_SCANCODE_INTERNATIONAL1},  // Ro
    {0x79, SDL_SCANCODE_INTERNATIONAL4},  // Henkan
    {0x7B, SDL_SCANCODE_INTERNATIONAL5},  // Muhenkan
    {0x7D, SDL_SCANCODE_INTERNATIONAL3},  // Yen
    {0x7E, SDL_SCANCODE_KP_COMMA},        // the Brazilian keypad's full stop
    // Extended keys: 0xE0 followed by the code, read here as 128 + code.
    {128 + 0x0D, SDL_SCANCODE_KP_EQUALS},
    {128 + 0x10, SDL_SCANCODE_AUDIOPREV},
    {128 + 0x19, SDL_SCANCODE_AUDIONEXT},
    {128 + 0x1C, SDL_SCANCODE_KP_ENTER},
    {128 + 0x1D, SDL_SCANCODE_RCTRL},
    {128 + 0x20, SDL_SCANCODE_MUTE},
    {128 + 0x21, SDL_SCANCODE_CALCULATOR},
    {128 + 0x22, SDL_SCANCODE_AUDIOPLAY},
    {128 + 0x24, SDL_SCANCODE_AUDIOSTOP},
    {128 + 0x2E, SDL_SCANCODE_VOLUMEDOWN},
    {128 + 0x30, SDL_SCANCODE_VOLUMEUP},
    {128 + 0x32, SDL_SCANCODE_AC_HOME},
    {128 + 0x33, SDL_SCANCODE_KP_COMMA},
    {128 + 0x35, SDL_SCANCODE_KP_DIVIDE},
    {128 + 0x37, SDL_SCANCODE_PRINTSCREEN},
    {128 + 0x38, SDL_SCANCODE_RALT},
    {128 + 0x45, SDL_SCANCODE_PAUSE},
    {128 + 0x47, SDL_SCANCODE_HOME},
    {128 + 0x48, SDL_SCANCODE_UP},
    {128 + 0x49, SDL_SCANCODE_PAGEUP},
    {128 + 0x4B, SDL_SCANCODE_LEFT},
    {128 + 0x4D, SDL_SCANCODE_RIGHT},
    {128 + 0x4F, SDL_SCANCODE_END},
    {128 + 0x50, SDL_SCANCODE_DOWN},
    {128 + 0x51, SDL_SCANCODE_PAGEDOWN},
    {128 + 0x52, SDL_SCANCODE_INSERT},
    {128 + 0x53, SDL_SCANCODE_DELETE},
    {128 + 0x5B, SDL_SCANCODE_LGUI},
    {128 + 0x5C, SDL_SCANCODE_RGUI},
    {128 + 0x5D, SDL_SCANCODE_APPLICATION},
    {128 + 0x5E, SDL_SCANCODE_POWER},
    {128 + 0x5F, SDL_SCANCODE_SLEEP},
    {128 + 0x65, SDL_SCANCODE_AC_SEARCH},
    {128 + 0x66, SDL_SCANCODE_AC_BOOKMARKS},
    {128 + 0x67, SDL_SCANCODE_AC_REFRESH},
    {128 + 0x68, SDL_SCANCODE_AC_STOP},
    {128 + 0x69, SDL_SCANCODE_AC_FORWARD},
    {128 + 0x6A, SDL_SCANCODE_AC_BACK},
    {128 + 0x6B, SDL_SCANCODE_COMPUTER},
    {128 + 0x6C, SDL_SCANCODE_MAIL},
    {128 + 0x6D, SDL_SCANCODE_MEDIASELECT},
};

// Turns the list into a table indexed by the set-1 code. The table is built at compile time, so a
// lookup is one array read with nothing to initialise at run time.
constexpr std::array<SDL_Scancode, 256> MakeTable() {
  // Value-initialisation fills every entry with SDL_SCANCODE_UNKNOWN, which is zero. A code the
  // list skips, such as 0x54 or 128 + 0x01, therefore maps to unknown. KeyDown then reports that
  // key as never held, because it accepts only scancodes above unknown.
  std::array<SDL_Scancode, 256> table{};
  // Each entry overwrites whatever an earlier entry put at the same index.
  for (const KeyPair& k : kKeys) table[size_t(k.setOne)] = k.sdl;
  return table;
}

constexpr std::array<SDL_Scancode, 256> kTable = MakeTable();

}  // namespace

// Maps a game key code to an SDL scancode. For example, KEY(200) is 128 + 0x48, the extended up
// arrow, and returns SDL_SCANCODE_UP. The result may be SDL_SCANCODE_UNKNOWN, and callers must
// treat that value as no key.
int SdlScancodeOfSetOne(int code) {
  // A negative code, or one of 256 or more, gets unknown rather than a read outside the table. So
  // KEY(-1) and KEY(300) both read as never held.
  if (code < 0 || code >= int(kTable.size())) return SDL_SCANCODE_UNKNOWN;
  return kTable[size_t(code)];
}
