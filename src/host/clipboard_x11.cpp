// The CLIPBOARD selection on X11, served and read through the X library SDL
// has loaded: TARGETS, TIMESTAMP and image/png served, large answers in
// parts (INCR); pictures read as image/png, image/bmp or image/jpeg.
#include "host/clipboard_x11.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <algorithm>
#include <climits>

#include "host/exchange.h"

namespace {

// Parts of at most this many bytes, and fewer on a server that takes
// smaller requests: a larger answer goes in parts.
constexpr size_t kPartBytes = 64 * 1024;
// How long a program that owns the selection may take for each answer, and
// how long a requestor may take for the whole of a long answer.
constexpr uint32_t kAnswerMs = 3000;
constexpr uint32_t kTransferMs = 30000;
// The kinds of picture a paste takes, the most wanted first.
const char* const kReadTargets[] = {"image/png", "image/bmp", "image/x-bmp", "image/jpeg"};

// What Wait looks for: an event of Type on the window, for a property
// event one that gave Property a new value.
struct Wanted {
  ::Window Win;
  int Type;
  Atom Property;
};

Bool IsWanted(::Display*, XEvent* e, XPointer arg) {
  const auto* w = reinterpret_cast<const Wanted*>(arg);
  if (e->xany.window != w->Win || e->type != w->Type) return False;
  if (e->type == SelectionNotify) return e->xselection.requestor == w->Win;
  if (e->type == PropertyNotify) return e->xproperty.atom == w->Property && e->xproperty.state == PropertyNewValue;
  return True;
}

Bool IsPropertyEvent(::Display*, XEvent* e, XPointer arg) {
  const auto* w = reinterpret_cast<const Wanted*>(arg);
  return e->type == PropertyNotify && e->xany.window == w->Win && e->xproperty.atom == w->Property;
}

}  // namespace

bool X11Clipboard::Start(SDL_Window* window) {
  Stop();
  if (!LoadX11(window, x_)) return false;
  own_ = x_.CreateSimpleWindow(x_.Dpy, DefaultRootWindow(x_.Dpy), 0, 0, 1, 1, 0, 0, 0);
  if (!own_) return false;
  x_.SelectInput(x_.Dpy, own_, PropertyChangeMask);
  long most = x_.ExtendedMaxRequestSize(x_.Dpy);
  if (most == 0) most = x_.MaxRequestSize(x_.Dpy);
  part_ = std::clamp<size_t>(static_cast<size_t>(most) * 4 - 1024, 4096, kPartBytes);
  started_ = true;
  return true;
}

void X11Clipboard::Stop() {
  if (started_) {
    x_.DestroyWindow(x_.Dpy, own_);
    x_.Flush(x_.Dpy);
  }
  started_ = owner_ = false;
  own_ = 0;
  transfers_.clear();
}

Atom X11Clipboard::A(const char* name) { return x_.InternAtom(x_.Dpy, name, False); }

// Waits for an event of Type on the unseen window, taking it out of the
// queue of SDL's connection and leaving every other; false when Ms passed.
bool X11Clipboard::Wait(int type, Atom property, XEvent& e, uint32_t ms) {
  Wanted w{own_, type, property};
  const uint32_t until = SDL_GetTicks() + ms;
  x_.Flush(x_.Dpy);
  for (;;) {
    if (x_.CheckIfEvent(x_.Dpy, &e, IsWanted, reinterpret_cast<XPointer>(&w))) return true;
    if (static_cast<int32_t>(until - SDL_GetTicks()) <= 0) return false;
    pollfd p{x_.ConnectionOf(x_.Dpy), POLLIN, 0};
    poll(&p, 1, 5);
  }
}

// The server's time now, from a property change of the unseen window's
// (the selection is owned from a time of the server's, never "now").
Time X11Clipboard::ServerTime() {
  const Atom stamp = A("QUILMARA_TIME");
  x_.ChangeProperty(x_.Dpy, own_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  return Wait(PropertyNotify, stamp, e, kAnswerMs) ? e.xproperty.time : CurrentTime;
}

void X11Clipboard::Own(std::vector<uint8_t> png) {
  png_ = std::make_shared<const std::vector<uint8_t>>(std::move(png));
  if (!started_) return;
  const Atom clipboard = A("CLIPBOARD");
  ownedAt_ = ServerTime();
  x_.SetSelectionOwner(x_.Dpy, clipboard, own_, ownedAt_);
  owner_ = x_.GetSelectionOwner(x_.Dpy, clipboard) == own_;
  x_.Flush(x_.Dpy);
}

void X11Clipboard::Handle(const XEvent& e) {
  if (!started_) return;
  if (e.type == SelectionRequest && e.xselectionrequest.owner == own_) {
    Answer(e.xselectionrequest);
  } else if (e.type == SelectionClear && e.xselectionclear.window == own_ &&
             e.xselectionclear.selection == A("CLIPBOARD")) {
    owner_ = false;
  } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
    for (Transfer& t : transfers_)
      if (t.Requestor == e.xproperty.window && t.Property == e.xproperty.atom) {
        SendPart(t);
        break;
      }
  }
  // A requestor that stopped taking the parts of a long answer is given up.
  const uint32_t now = SDL_GetTicks();
  std::erase_if(transfers_, [&](const Transfer& t) { return t.Data == nullptr || now - t.StartedMs > kTransferMs; });
}

void X11Clipboard::Answer(const XSelectionRequestEvent& r) {
  // A requestor of the old kind names no property: the target's name serves.
  const Atom property = r.property == None ? r.target : r.property;
  const bool served = owner_ && png_ && !png_->empty() && r.selection == A("CLIPBOARD") && Serve(r, property);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = r.display;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.property = served ? property : None;
  reply.xselection.time = r.time;
  x_.SendEvent(x_.Dpy, r.requestor, False, NoEventMask, &reply);
  x_.Flush(x_.Dpy);
}

bool X11Clipboard::Serve(const XSelectionRequestEvent& r, Atom property) {
  // A request from before the window owned the selection is not its to answer.
  if (r.time != CurrentTime && ownedAt_ != CurrentTime && static_cast<int32_t>(r.time - ownedAt_) < 0) return false;
  const Atom png = A("image/png");
  if (r.target == A("TARGETS")) {
    const long targets[] = {static_cast<long>(A("TARGETS")), static_cast<long>(A("TIMESTAMP")),
                            static_cast<long>(png)};
    x_.ChangeProperty(x_.Dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets), 3);
    return true;
  }
  if (r.target == A("TIMESTAMP")) {
    const long at = static_cast<long>(ownedAt_);
    x_.ChangeProperty(x_.Dpy, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&at), 1);
    return true;
  }
  if (r.target != png) return false;
  if (png_->size() <= part_) {
    x_.ChangeProperty(x_.Dpy, r.requestor, property, png, 8, PropModeReplace, png_->data(),
                      static_cast<int>(png_->size()));
    return true;
  }
  // In parts: the property first holds INCR and the whole size; each part
  // follows when the requestor has deleted what it took.
  x_.SelectInput(x_.Dpy, r.requestor, PropertyChangeMask);
  const long size = static_cast<long>(png_->size());
  x_.ChangeProperty(x_.Dpy, r.requestor, property, A("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{r.requestor, property, png, png_, 0, SDL_GetTicks()});
  return true;
}

// The next part of a long answer, or at its end the empty part that closes it.
void X11Clipboard::SendPart(Transfer& t) {
  const size_t n = std::min(part_, t.Data->size() - t.Sent);
  x_.ChangeProperty(x_.Dpy, t.Requestor, t.Property, t.Target, 8, PropModeReplace, t.Data->data() + t.Sent,
                    static_cast<int>(n));
  t.Sent += n;
  if (n == 0) {
    x_.SelectInput(x_.Dpy, t.Requestor, NoEventMask);
    t.Data = nullptr;  // done: dropped by Handle
  }
  x_.Flush(x_.Dpy);
}

bool X11Clipboard::Read(std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!started_) return false;
  const ::Window owner = x_.GetSelectionOwner(x_.Dpy, A("CLIPBOARD"));
  if (owner == None) return false;
  if (owner == own_) {
    if (png_) bytes = *png_;
    return !bytes.empty();
  }
  // What the owner offers; one that does not say is asked for a PNG.
  std::vector<Atom> offered;
  std::vector<uint8_t> list;
  if (ReadTarget(A("TARGETS"), list))
    for (size_t i = 0; i + sizeof(long) <= list.size(); i += sizeof(long))
      offered.push_back(static_cast<Atom>(*reinterpret_cast<const long*>(&list[i])));
  for (const char* name : kReadTargets) {
    const Atom target = A(name);
    const bool listed = std::find(offered.begin(), offered.end(), target) != offered.end();
    if ((listed || (offered.empty() && target == A("image/png"))) && ReadTarget(target, bytes) && !bytes.empty())
      return true;
  }
  bytes.clear();
  return false;
}

// Asks the owner for the selection as Target into a property of the unseen
// window and reads it, in parts when the owner sends it so; a list of atoms
// comes as the X library gives it, one long each.
bool X11Clipboard::ReadTarget(Atom target, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const Atom into = A("QUILMARA_SELECTION");
  x_.DeleteProperty(x_.Dpy, own_, into);
  x_.ConvertSelection(x_.Dpy, A("CLIPBOARD"), target, into, own_, CurrentTime);
  XEvent e;
  if (!Wait(SelectionNotify, into, e, kAnswerMs) || e.xselection.property == None) return false;
  // The owner's change of the property came before its notice: its event
  // is no part of what follows.
  Wanted w{own_, PropertyNotify, into};
  while (x_.CheckIfEvent(x_.Dpy, &e, IsPropertyEvent, reinterpret_cast<XPointer>(&w))) {
  }
  bool incr = false;
  for (bool first = true;; first = false) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x_.GetWindowProperty(x_.Dpy, own_, into, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &count,
                             &after, &data) != Success)
      return false;
    const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    if (first && type == A("INCR")) {
      incr = true;
    } else if (type != None) {
      if (incr && count == 0) {
        if (data) x_.Free(data);
        return true;
      }
      if (bytes.size() + count * unit > MaxPictureFileBytes) {
        if (data) x_.Free(data);
        bytes.clear();
        return false;
      }
      bytes.insert(bytes.end(), data, data + count * unit);
    }
    if (data) x_.Free(data);
    if (!incr) return type != None;
    if (!Wait(PropertyNotify, into, e, kAnswerMs)) {
      bytes.clear();
      return false;
    }
  }
}
#endif
