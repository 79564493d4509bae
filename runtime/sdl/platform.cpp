// The SDL platform: window and renderer, events and keys, joysticks, timer, and the sound
// of audio.cpp.
#include "runtime/sdl/platform.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "runtime/sdl/display_lost.h"
#include "runtime/window_picture.h"

namespace {

// Set from the signal handlers; noticed at the next PumpEvents. SIGHUP is the terminal that
// started the game being closed.
volatile std::sig_atomic_t quitSignal = 0;
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(kQuitSignals)];

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

void WatchQuitSignals() {
  quitSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
    sigaction(kQuitSignals[i], &action, &previousActions[i]);
  }
  // A line written to standard error after its reader has gone (`brackwen 2>&1 | head -3`)
  // must fail quietly, not end the game. It stays ignored to the very end, so the lines
  // written on the way out cannot end the program either.
  std::signal(SIGPIPE, SIG_IGN);
}

void StopWatchingQuitSignals() {
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
    sigaction(kQuitSignals[i], &previousActions[i], nullptr);
  }
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
  SDL_Quit();
  std::exit(1);
}

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Mesa reaches a GPU only through a DRM render node, NVIDIA's driver through its own device;
// without either, OpenGL can only be a software rasterizer.
bool GpuDeviceVisible() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return access("/dev/nvidia0", R_OK | W_OK) == 0;
}

// The OpenGL renderer string of the context SDL's renderer made current, or "" without one.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0 ||
      !SDL_GL_GetCurrentContext()) {
    return "";
  }
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Where no desktop can be reached, SDL falls back to a video driver that shows nothing, and
// the game would run unseen for ever. Such a driver is used only when asked for by name, as
// the tests do.
void RefuseAnUnseenWindow() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const char* driver = SDL_GetCurrentVideoDriver();
  if ((asked && *asked) || !driver) return;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) return;
  const char* display = SDL_getenv("DISPLAY");
  if (display && *display) {
    std::fprintf(stderr,
                 "No display found: the desktop that DISPLAY names (%s) cannot be reached, so "
                 "the game has nowhere to show its window.\n",
                 display);
  } else {
    std::fprintf(stderr,
                 "No display found: DISPLAY is not set, so the game has nowhere to show its "
                 "window.\n");
  }
  SDL_Quit();
  std::exit(kNoDisplayStatus);
}

// Texture uploads: a texture per source picture, kept while that picture is drawn into the
// window and dropped when it has not been for a while.
constexpr long kTextureKeepFrames = 120;

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  long uploadedFrame = -1;
  bool smooth = false;
};

class SdlPlatform final : public WithSdlAudio<Platform> {
 public:
  explicit SdlPlatform(SdlShow show) : show_(show) {
    // The platform watches SIGINT, SIGTERM and SIGHUP itself, so they end the program
    // through the same clean quit as Escape. It does so from the start, as SDL may already
    // write to standard error while it starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    WatchQuitSignals();
    // Pads are read through the system's own drivers, which number the axes as the device
    // reports them (left stick, a trigger, then the right stick as the fourth and fifth
    // axes). SDL's HIDAPI drivers renumber them as its game controller does, with the right
    // stick's Y as the fourth axis and a trigger resting at -1 as the fifth, which would make
    // an untouched pad hold Up under the right-stick rule.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) Fail("Cannot start SDL");
    started_ = true;
    RefuseAnUnseenWindow();
    EndTheGameWhenTheDisplayIsLost();

    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      desktopWidth_ = mode.w;
      desktopHeight_ = mode.h;
    }

    // Pads are counted once, in SDL's order, and the count holds for the whole run; a pad
    // pulled out leaves its number free for the next one plugged in (PumpEvents). Without
    // joystick support the game is played on the keys alone.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) SDL_Log("No gamepads: %s", SDL_GetError());
    int count = std::max(0, SDL_NumJoysticks());
    for (int i = 0; i < count; ++i) pads_.push_back(SDL_JoystickOpen(i));

    audio_.Open();

    startNs_ = MonotonicNs();
  }

  ~SdlPlatform() override { Shutdown(); }

  void DesktopSize(int& width, int& height) override {
    width = desktopWidth_;
    height = desktopHeight_;
  }

  void OpenWindow(int width, int height, bool fullscreen, const std::string& title) override {
    if (window_) {
      SDL_SetWindowTitle(window_, title.c_str());
      ResizeWindow(width, height, fullscreen);
      return;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, width), std::max(1, height), flags);
    if (!window_) Fail("Cannot open the window");
    ChooseHowFramesAreShown();
    // Only now: an OpenGL renderer makes SDL replace the window's X window with a new one.
    EndTheGameWhenTheWindowIsLost(window_);
    // Keys are read as keys; text input would let an input method swallow them.
    SDL_StopTextInput();
    Present({});
  }

  void ResizeWindow(int width, int height, bool fullscreen) override {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  void ShowPointer(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  void Present(const std::vector<WindowDraw>& draws) override {
    if (renderer_) {
      PresentWithRenderer(draws);
    } else if (window_) {
      PresentInWindowSurface(draws);
    }
  }

  bool PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
          break;
        case SDL_JOYDEVICEADDED:
          AdoptPad(e.jdevice.which);
          break;
        case SDL_JOYDEVICEREMOVED:
          ReleasePad(e.jdevice.which);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          SDL_Scancode sc = e.key.keysym.scancode;
          if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) break;
          bool down = e.type == SDL_KEYDOWN;
          held_[size_t(sc)] = down;
          if (down && sc == SDL_SCANCODE_ESCAPE) quit_ = true;
          break;
        }
        default:
          break;
      }
    }
    if (quitSignal) quit_ = true;
    // Keys are held as the events left them, not as SDL's own keyboard state has them, so
    // a key event put in the queue by anyone counts like one from the keyboard.
    snapshot_ = held_;
    return quit_;
  }

  bool KeyDown(int setOneCode) override {
    int sc = SdlScancodeOfSetOne(setOneCode);
    return sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES && snapshot_[size_t(sc)];
  }

  int PadCount() override { return int(pads_.size()); }

  double PadAxis(int pad, int axis) override {
    SDL_Joystick* j = AttachedPad(pad);
    if (!j || axis < 0 || axis >= SDL_JoystickNumAxes(j)) return 0;
    return std::clamp(SDL_JoystickGetAxis(j, axis) / 32767.0, -1.0, 1.0);
  }

  bool PadButton(int pad, int button) override {
    SDL_Joystick* j = AttachedPad(pad);
    if (!j || button < 0 || button >= SDL_JoystickNumButtons(j)) return false;
    return SDL_JoystickGetButton(j, button) != 0;
  }

  int PadHat(int pad) override {
    SDL_Joystick* j = AttachedPad(pad);
    if (!j || SDL_JoystickNumHats(j) < 1) return 0;
    // SDL's hat bits are the platform's: up 1, right 2, down 4, left 8.
    return SDL_JoystickGetHat(j, 0) & (HatUp | HatRight | HatDown | HatLeft);
  }

  double NowMs() override { return double(MonotonicNs() - startNs_) / 1e6; }

  void SleepUntilMs(double deadline) override {
    // An absolute deadline on the clock NowMs reads: an early wake-up (a signal) sleeps on to
    // the same moment, and nothing spins.
    while (NowMs() < deadline) {
      const int64_t at = startNs_ + int64_t(std::ceil(deadline * 1e6));
      timespec until{time_t(at / 1000000000), long(at % 1000000000)};
      const int error = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
      if (error != 0 && error != EINTR) break;
    }
  }

  [[noreturn]] void Quit() override {
    Shutdown();
    std::exit(0);
  }

 private:
  // Without a GPU, SDL's renderers draw with the CPU anyway (OpenGL on a software rasterizer,
  // or SDL's software renderer), and cost several times what our own stretch into the
  // window's surface costs, shown through a shared-memory image. A renderer the user names
  // through SDL_RENDER_DRIVER is always used.
  void ChooseHowFramesAreShown() {
    const bool userRenderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    bool surface = show_ == SdlShow::WindowSurface || (!userRenderer && !GpuDeviceVisible());
    if (!surface) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (!renderer_ && userRenderer) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      }
      if (!renderer_ && userRenderer) Fail("Cannot draw into the window");
      if (!userRenderer && (!renderer_ || IsSoftwareRasterizer(GlRendererName(renderer_)))) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        surface = true;
      }
    }
    if (!surface) return;
    // Shown through an OpenGL texture, the surface would bring the software rasterizer back;
    // SDL_FRAMEBUFFER_ACCELERATION set by the user still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) Fail("Cannot draw into the window");
  }

  void PresentInWindowSurface(const std::vector<WindowDraw>& draws) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const SDL_PixelFormat& f = *surface->format;
    if (f.BytesPerPixel == 4 && f.Rmask == 0xFF0000u && f.Gmask == 0xFF00u && f.Bmask == 0xFFu) {
      PixelRows rows{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                     size_t(surface->pitch) / 4};
      ComposeWindow(rows, draws);
    } else {
      // A window of another pixel format is composed apart, then converted.
      if (canvas_.width != surface->w || canvas_.height != surface->h) {
        canvas_ = Surface(surface->w, surface->h);
      }
      ComposeWindow(RowsOf(canvas_), draws);
      SDL_ConvertPixels(canvas_.width, canvas_.height, SDL_PIXELFORMAT_ARGB8888,
                        canvas_.pixels.data(), canvas_.width * 4, f.format, surface->pixels,
                        surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
  }

  void PresentWithRenderer(const std::vector<WindowDraw>& draws) {
    ++frame_;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // The picture is opaque: it is copied, not blended, and only the edges it leaves (the
    // shake's strips, a letterbox) are cleared.
    const WindowRect cover = OpaqueCover(draws, width, height);
    WindowRect strips[4];
    SDL_Rect black[4];
    const int n = Outside(cover, width, height, strips);
    for (int i = 0; i < n; ++i) black[i] = {strips[i].x, strips[i].y, strips[i].w, strips[i].h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRects(renderer_, black, n);
    for (size_t i = 0; i < draws.size(); ++i) {
      const WindowDraw& d = draws[i];
      SDL_Rect dst{d.dx, d.dy, d.dw, d.dh};
      if (d.dw <= 0 || d.dh <= 0) continue;
      if (!d.source) {
        Uint8 a = Uint8(d.colour >> 24);
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Uint8(d.colour >> 16), Uint8(d.colour >> 8),
                               Uint8(d.colour), a);
        SDL_RenderFillRect(renderer_, &dst);
        continue;
      }
      if (d.source->Empty() || d.sw <= 0 || d.sh <= 0) continue;
      CachedTexture* t = TextureOf(*d.source);
      if (!t) continue;
      if (t->smooth != d.smooth) {
        // The scale mode is the texture's, not the draw's: earlier draws of this frame must
        // reach the screen before it changes.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(t->texture, d.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        t->smooth = d.smooth;
      }
      const bool opaque = i == 0 ? !cover.Empty() : Opaque(*d.source, d.sx, d.sy, d.sw, d.sh);
      SDL_SetTextureBlendMode(t->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_Rect src{d.sx, d.sy, d.sw, d.sh};
      SDL_RenderCopy(renderer_, t->texture, &src, &dst);
    }
    SDL_RenderPresent(renderer_);
    DropUnusedTextures();
  }

  // A pad plugged in, or back in, takes the lowest number that a pad pulled out left free,
  // so a jiggled cable gives its player the pad back. With no number free it is not read,
  // not even when a number falls free later: that number waits for the pad that left it.
  // SDL also announces the pads found at start, which have their numbers already.
  void AdoptPad(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0) return;
    SDL_Joystick** freeNumber = nullptr;
    for (SDL_Joystick*& j : pads_) {
      if (j && SDL_JoystickInstanceID(j) == id) return;
      if (!j && !freeNumber) freeNumber = &j;
    }
    if (freeNumber) *freeNumber = SDL_JoystickOpen(deviceIndex);
  }

  void ReleasePad(SDL_JoystickID id) {
    for (SDL_Joystick*& j : pads_) {
      if (j && SDL_JoystickInstanceID(j) == id) {
        SDL_JoystickClose(j);
        j = nullptr;
      }
    }
  }

  SDL_Joystick* AttachedPad(int pad) {
    if (pad < 0 || pad >= int(pads_.size())) return nullptr;
    SDL_Joystick* j = pads_[size_t(pad)];
    return j && SDL_JoystickGetAttached(j) ? j : nullptr;
  }

  CachedTexture* TextureOf(const Surface& surface) {
    CachedTexture& t = textures_[&surface];
    if (t.texture && (t.width != surface.width || t.height != surface.height)) {
      SDL_DestroyTexture(t.texture);
      t = CachedTexture{};
    }
    if (!t.texture) {
      t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, surface.width, surface.height);
      if (!t.texture) {
        textures_.erase(&surface);
        return nullptr;
      }
      t.width = surface.width;
      t.height = surface.height;
      SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
    }
    // Any picture may have been drawn into since the last frame (surface 0 always is), so
    // each one is uploaded once in every frame that shows it.
    if (t.uploadedFrame != frame_) {
      SDL_UpdateTexture(t.texture, nullptr, surface.pixels.data(), surface.width * 4);
      t.uploadedFrame = frame_;
    }
    return &t;
  }

  void DropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (frame_ - it->second.uploadedFrame > kTextureKeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Shutdown() {
    if (!started_) return;
    started_ = false;
    audio_.Close();
    for (auto& [surface, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (SDL_Joystick* j : pads_) {
      if (j) SDL_JoystickClose(j);
    }
    pads_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    StopWatchingQuitSignals();
  }

  bool started_ = false;
  bool quit_ = false;
  int desktopWidth_ = 1024, desktopHeight_ = 768;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unordered_map<const Surface*, CachedTexture> textures_;
  long frame_ = 0;
  std::array<bool, SDL_NUM_SCANCODES> held_{};
  std::array<bool, SDL_NUM_SCANCODES> snapshot_{};
  std::vector<SDL_Joystick*> pads_;
  SdlShow show_;
  Surface canvas_;  // a window of another pixel format than ours is composed here first
  int64_t startNs_ = 0;
};

}  // namespace

std::unique_ptr<Platform> MakeSdlPlatform(SdlShow show) {
  return std::make_unique<SdlPlatform>(show);
}

bool IsSoftwareRasterizer(const std::string& glRenderer) {
  std::string name = glRenderer;
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"}) {
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
}
