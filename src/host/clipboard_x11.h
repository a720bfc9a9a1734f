// The window's clipboard on X11: the CLIPBOARD selection served and read by
// the window itself over SDL's own connection (SDL2 has no clipboard for
// pictures). What the program copied is served as image/png, a large one in
// parts as the protocol asks (INCR), for as long as the window is open; a
// paste reads image/png, or image/bmp or image/jpeg when only those are
// offered, also in parts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/x11.h"

#if defined(SDL_VIDEO_DRIVER_X11)
class X11Clipboard {
 public:
  // Called when the window is made: its own unseen X window, which owns the
  // selection and takes the answers of other programs; false on a display
  // that is not X11 (the clipboard then does nothing).
  bool Start(SDL_Window* window);
  // Called when the window closes: the selection goes with its window.
  void Stop();
  // The picture the program copied, as PNG bytes: the window owns the
  // selection from now on and serves them to every program that asks.
  void Own(std::vector<uint8_t> png);
  // An X event of SDL's connection (an SDL_SYSWMEVENT): a request for the
  // selection answered, the next part of a long answer sent, the selection
  // lost to another program.
  void Handle(const XEvent& e);
  // The picture on the clipboard now: PNG, BMP or JPEG bytes, from another
  // program or the window's own copy; false when there is none, or the
  // program that owns it does not answer within a few seconds.
  bool Read(std::vector<uint8_t>& bytes);

 private:
  // A long answer on its way: the requestor's property takes one part after
  // the other, each when it has deleted the one before.
  struct Transfer {
    ::Window Requestor = 0;
    Atom Property = 0;
    Atom Target = 0;
    std::shared_ptr<const std::vector<uint8_t>> Data;
    size_t Sent = 0;
    uint32_t StartedMs = 0;
  };

  Atom A(const char* name);
  bool Wait(int type, Atom property, XEvent& e, uint32_t ms);
  Time ServerTime();
  void Answer(const XSelectionRequestEvent& r);
  bool Serve(const XSelectionRequestEvent& r, Atom property);
  void SendPart(Transfer& t);
  bool ReadTarget(Atom target, std::vector<uint8_t>& bytes);

  X11Library x_;
  bool started_ = false;
  ::Window own_ = 0;  // the unseen window that owns the selection
  bool owner_ = false;
  Time ownedAt_ = 0;
  std::shared_ptr<const std::vector<uint8_t>> png_;
  std::vector<Transfer> transfers_;
  size_t part_ = 0;  // the largest part of an answer sent at once
};
#endif
