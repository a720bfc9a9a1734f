// The title of the program's window: the name of the picture on the screen,
// which the program gives in its own GB2312 bytes, shown in UTF-8 before the
// program's name ("未命名．ＧＳＧ — Quilmara"), with a "*" in front while the
// picture has unsaved changes. Both backends keep it; the window backend puts
// it on its window when it changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct WindowTitleState {
  std::string Text = "Quilmara";  // UTF-8; the program's name alone until a picture is named
  uint64_t Changes = 0;           // counts the changes of Text, for the backend to see one
  std::string Name;               // the picture's name in UTF-8; empty until one is given
  bool Unsaved = false;           // the picture has unsaved changes
};
extern WindowTitleState WindowTitle;

// Called by the program whenever the picture's name changes, with the name
// as the name field shows it. Sets WindowTitle.Text, counting a change only
// when the text is new.
void NameWindowTitle(std::string_view gb2312Name);
// Called by the program whenever the picture gets unsaved changes or loses
// them (a step, an undo or a redo, a save, an Open or a New): the "*" before
// the name comes or goes, counted as a change when the text is new.
void MarkWindowTitleUnsaved(bool unsaved);

// The C library's character type in UTF-8 for the life of one of these, put
// back after: the window backend sets the title within one, so that the X
// libraries under the window take the title as UTF-8 text whatever locale
// the process runs in (the program itself never sets one).
struct Utf8TextLocale {
  Utf8TextLocale();
  Utf8TextLocale(const Utf8TextLocale&) = delete;
  Utf8TextLocale& operator=(const Utf8TextLocale&) = delete;
  ~Utf8TextLocale();
  std::string Saved;
};

// GB2312 bytes (ASCII and the two-byte characters of EUC-CN) in UTF-8; a
// byte or a pair of bytes that is no GB2312 character becomes U+FFFD.
std::string Gb2312ToUtf8(std::string_view bytes);
