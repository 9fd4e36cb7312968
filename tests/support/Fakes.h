#pragma once
// In-memory stand-ins for every port. Each records what reached it in one
// shared event log, so tests can check the order of steps across ports.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/Shell.h"
#include "util/Platform.h"
#include "settings/ProfileText.h"

namespace stayvo::testing {

using EventLog = std::vector<std::string>;

class FakeUi : public UiPort {
 public:
  explicit FakeUi(EventLog& log) : log_(log) {}
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    log_.push_back("message:" + text);
    messages.push_back({text, icon});
    if (onMessage) onMessage();
  }
  NativeHandle MainWindowHandle() override { return kMainWindow; }
  NativeHandle ImageListIcon(int picture) override { return kIconBase + picture; }
  void UnloadMainWindow() override {
    log_.push_back("unload-request");
    ++unloadRequests;
  }
  void Quit() override {
    log_.push_back("quit");
    ++quits;
  }
  // The timer is kept out of the event log: tests read its state.
  void ArmTickTimer(std::uint32_t delayMs) override {
    tickTimer = delayMs;
    if (clockMs) tickTimerDueMs = *clockMs + delayMs;
  }
  void StopTickTimer() override {
    tickTimer.reset();
    tickTimerDueMs.reset();
  }

  static constexpr NativeHandle kMainWindow = 0x1234;
  static constexpr NativeHandle kIconBase = 0x500;
  std::vector<std::pair<std::string, MessageIcon>> messages;
  std::function<void()> onMessage;
  int unloadRequests = 0;
  int quits = 0;
  std::optional<std::uint32_t> tickTimer;  // the armed delay in ms; none while stopped
  // With a clock: when the armed timer falls due on it.
  const std::int64_t* clockMs = nullptr;
  std::optional<std::int64_t> tickTimerDueMs;

 private:
  EventLog& log_;
};

class FakeNetwork : public NetworkPort {
 public:
  explicit FakeNetwork(EventLog& log) : log_(log) {}
  int SocketsStartup() override {
    log_.push_back("sockets-start");
    ++starts;
    return startupResult;
  }
  int SocketsCleanup() override {
    log_.push_back("sockets-stop");
    ++stops;
    return cleanupResult;
  }
  std::optional<std::array<std::uint8_t, 4>> LookupHost(const std::string& hostName) override {
    log_.push_back("lookup:" + hostName);
    if (onLookup) onLookup();
    auto result = lookupResult;
    // The last touch of this object: a test waits for it before the fake goes.
    ++lookupsReturned;
    return result;
  }
  std::uint32_t InetAddr(const std::string& text) override {
    unsigned a, b, c, d;
    char extra;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4 || a > 255 ||
        b > 255 || c > 255 || d > 255) {
      return kInaddrNone;
    }
    return a | b << 8 | c << 16 | d << 24;
  }
  IcmpHandle IcmpCreateFile() override {
    log_.push_back("icmp-open");
    return handle;
  }
  std::uint32_t IcmpSendEcho(IcmpHandle, std::uint32_t destination, const std::string& data,
                             EchoReplyBuffer& buffer, std::uint32_t timeoutMs) override {
    log_.push_back("icmp-send");
    payloads.push_back(data);
    lastDestination = destination;
    lastTimeout = timeoutMs;
    bufferWasZero = std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == 0; });
    WriteEchoField(buffer, kEchoStatusOffset, echoStatus);
    WriteEchoField(buffer, kEchoRoundTripOffset, roundTrip);
    if (onSend) onSend();
    return replies;
  }
  void IcmpCloseHandle(IcmpHandle) override {
    log_.push_back("icmp-close");
    ++closes;
  }

  int startupResult = 0;
  int cleanupResult = 0;
  std::optional<std::array<std::uint8_t, 4>> lookupResult = std::array<std::uint8_t, 4>{192, 0, 2, 7};
  IcmpHandle handle = 77;
  std::uint32_t echoStatus = 0;
  std::uint32_t roundTrip = 38;
  std::uint32_t replies = 1;
  std::function<void()> onSend;
  std::function<void()> onLookup;
  std::atomic<int> lookupsReturned{0};
  // For lookups left behind on a helper thread.
  void AwaitLookupsReturned(int count) const {
    for (int i = 0; i < 1000 && lookupsReturned < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::vector<std::string> payloads;
  std::uint32_t lastDestination = 0;
  std::uint32_t lastTimeout = 0;
  bool bufferWasZero = false;
  int starts = 0, stops = 0, closes = 0;

 private:
  EventLog& log_;
};

class RecordingSink : public StatusSink {
 public:
  RecordingSink() = default;
  // With a log, each text also lands there, in order with the other ports' calls.
  explicit RecordingSink(EventLog* log) : log_(log) {}
  void StatusOut(const std::string& text) override {
    texts.push_back(text);
    if (log_) log_->push_back("status:" + text);
  }
  std::vector<std::string> texts;

 private:
  EventLog* log_ = nullptr;
};

// Message boxes of an adapter under test, for the tests that need no full UI.
class RecordingMessages : public MessageBoxPort {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// Files held as text in memory, edited with the real profile codec.
class FakeProfile : public ProfilePort {
 public:
  explicit FakeProfile(EventLog& log) : log_(log) {}
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue, std::size_t bufferSize,
                        const std::string& fileName) override {
    log_.push_back("ini-read:" + key + "@" + fileName);
    std::string value = defaultValue;
    const auto file = files.find(fileName);
    if (file != files.end()) {
      if (auto found = ProfileLookup(file->second, section, key)) value = *found;
    }
    if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
    return value;
  }
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& fileName) override {
    log_.push_back("ini-write:" + key + "=" + value + "@" + fileName);
    if (readOnly || fileName.empty()) return false;
    auto updated = ProfileUpdate(files[fileName], section, key, value);
    if (!updated) return false;
    files[fileName] = *updated;
    return true;
  }

  std::map<std::string, std::string> files;
  bool readOnly = false;

 private:
  EventLog& log_;
};

// A registry of hives, keys and values; key paths compare without case.
class FakeRegistry : public RegistryPort {
 public:
  explicit FakeRegistry(EventLog& log) : log_(log) {}
  struct Value {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
  };
  using Key = std::map<std::string, Value>;

  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  Key* Find(RegistryHive hive, const std::string& path) {
    const auto it = keys.find({hive, Lower(path)});
    return it == keys.end() ? nullptr : &it->second;
  }
  void Put(RegistryHive hive, const std::string& path, const std::string& name,
           const std::string& text, std::uint32_t type = kRegSz) {
    Value value{type, std::vector<std::uint8_t>(text.begin(), text.end())};
    if (type == kRegSz) value.data.push_back(0);
    keys[{hive, Lower(path)}][name] = value;
  }

  long OpenKey(RegistryHive hive, const std::string& subKey, std::uint32_t access,
               RegistryKey& key) override {
    log_.push_back("reg-open:" + subKey);
    if (access == kKeyAllAccess && denyWrites.count(hive)) return kErrorAccessDenied;
    if (!Find(hive, subKey)) return kErrorFileNotFound;
    key = Handle(hive, subKey);
    return kErrorSuccess;
  }
  long QueryValue(RegistryKey key, const std::string& valueName, std::uint32_t& type,
                  std::uint8_t* data, std::uint32_t& size) override {
    Key* k = Lookup(key);
    if (!k) return 6;  // ERROR_INVALID_HANDLE
    const auto value = k->find(valueName);
    if (value == k->end()) return kErrorFileNotFound;
    type = value->second.type;
    const auto count = static_cast<std::uint32_t>(value->second.data.size());
    if (data) {
      if (count > size) {
        size = count;
        return kErrorMoreData;
      }
      std::copy(value->second.data.begin(), value->second.data.end(), data);
    }
    size = count;
    return kErrorSuccess;
  }
  long QueryMaxValueDataSize(RegistryKey key, std::uint32_t& largest) override {
    largest = 0;
    Key* k = Lookup(key);
    if (!k) return 6;
    for (const auto& [name, value] : *k) {
      largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(value.data.size()));
    }
    return kErrorSuccess;
  }
  long CreateKey(RegistryHive hive, const std::string& subKey, RegistryKey& key) override {
    log_.push_back("reg-create:" + subKey);
    if (denyWrites.count(hive)) return kErrorAccessDenied;
    keys[{hive, Lower(subKey)}];
    key = Handle(hive, subKey);
    return kErrorSuccess;
  }
  long SetValue(RegistryKey key, const std::string& valueName, std::uint32_t type,
                const std::uint8_t* data, std::uint32_t count) override {
    log_.push_back("reg-set:" + valueName);
    Key* k = Lookup(key);
    if (!k) return 6;
    (*k)[valueName] = Value{type, std::vector<std::uint8_t>(data, data + count)};
    return kErrorSuccess;
  }
  long DeleteValue(RegistryKey key, const std::string& valueName) override {
    log_.push_back("reg-delete:" + valueName);
    Key* k = Lookup(key);
    if (!k) return 6;
    return k->erase(valueName) ? kErrorSuccess : kErrorFileNotFound;
  }
  long CloseKey(RegistryKey key) override {
    ++closes;
    return Lookup(key) ? kErrorSuccess : 6;
  }

  std::map<std::pair<RegistryHive, std::string>, Key> keys;
  std::set<RegistryHive> denyWrites;
  int closes = 0;

 private:
  RegistryKey Handle(RegistryHive hive, const std::string& path) {
    handles.push_back({hive, Lower(path)});
    return handles.size();
  }
  Key* Lookup(RegistryKey key) {
    if (key == 0 || key > handles.size()) return nullptr;
    const auto it = keys.find(handles[key - 1]);
    return it == keys.end() ? nullptr : &it->second;
  }
  std::vector<std::pair<RegistryHive, std::string>> handles;
  EventLog& log_;
};

class FakeFiles : public FileSystemPort {
 public:
  explicit FakeFiles(EventLog& log) : log_(log) {}
  std::string ProgramDirectory() override { return programDirectory; }
  std::string ExecutableBaseName() override { return baseName; }
  std::string FindFirstNormalFile(const std::string& path) override {
    if (path.find('|') != std::string::npos) throw std::runtime_error("malformed path");
    return normalFiles.count(path) ? path : std::string();
  }
  bool SetAttributesNormal(const std::string& path) override {
    log_.push_back("attributes-normal:" + path);
    return !lockedAttributes.count(path);
  }
  bool DeleteFile(const std::string& path) override {
    log_.push_back("delete:" + path);
    if (undeletable.count(path)) return false;
    return normalFiles.erase(path) > 0;
  }

#ifdef _WIN32
  std::string programDirectory = "C:\\Tools";
#else
  std::string programDirectory = "/opt/tools";
#endif
  std::string baseName = "Stayvo";
  std::set<std::string> normalFiles;
  std::set<std::string> lockedAttributes;
  std::set<std::string> undeletable;

 private:
  EventLog& log_;
};

class FakeSystem : public SystemPort {
 public:
  explicit FakeSystem(EventLog& log) : log_(log) {}
  OsVersionRecord QueryOsVersion() override { return osVersion; }
  std::string KernelRelease() override { return kernelRelease; }
  double SecondsSinceMidnight() override {
    log_.push_back("seed");
    return seconds;
  }
  int LocalYear() override { return year; }
  ScreenMetrics Screen() override { return screen; }
  std::int64_t MonotonicMilliseconds() override { return nowMs; }

  OsVersionRecord osVersion{148, 5, 1, 2600, 2};
  std::string kernelRelease;  // empty: a Windows system
  double seconds = 45296.25;
  int year = 2026;
  std::int64_t nowMs = 5000;
  ScreenMetrics screen{1024 * 15.0, 768 * 15.0, 15, 15};

 private:
  EventLog& log_;
};

class FakeShell : public ShellPort {
 public:
  NativeHandle DesktopWindow() override { return kDesktop; }
  void Execute(NativeHandle owner, const std::string& verb, const std::string& target,
               int showCommand) override {
    opened.push_back({owner, verb, target, showCommand});
  }
  struct Call {
    NativeHandle owner;
    std::string verb;
    std::string target;
    int showCommand;
  };
  static constexpr NativeHandle kDesktop = 0x10010;
  std::vector<Call> opened;
};

class FakeTray : public TrayPort {
 public:
  explicit FakeTray(EventLog& log) : log_(log) {}
  bool ShellNotifyIcon(std::uint32_t message, const NotifyIconRecord& record) override {
    static const char* names[] = {"tray-add", "tray-modify", "tray-delete"};
    log_.push_back(names[message]);
    calls.push_back({message, record});
    return true;
  }
  NativeHandle InstallTrayWindowProc(NativeHandle window) override {
    log_.push_back("hook");
    hookedWindow = window;
    return kPreviousProc;
  }
  void RestoreWindowProc(NativeHandle window, NativeHandle previous) override {
    log_.push_back("unhook");
    restored = {window, previous};
  }
  std::intptr_t CallWindowProc(NativeHandle previous, NativeHandle, std::uint32_t message,
                               std::uintptr_t, std::intptr_t) override {
    passedOn.push_back({previous, message});
    return 99;
  }

  static constexpr NativeHandle kPreviousProc = 0xBEEF;
  std::vector<std::pair<std::uint32_t, NotifyIconRecord>> calls;
  NativeHandle hookedWindow = 0;
  std::pair<NativeHandle, NativeHandle> restored{};
  std::vector<std::pair<NativeHandle, std::uint32_t>> passedOn;

 private:
  EventLog& log_;
};

class FakeInfoView : public InfoDialogView {
 public:
  explicit FakeInfoView(EventLog& log) : log_(log) {}
  void Create() override {
    log_.push_back("info-create");
    ++creates;
    exists = true;
  }
  double OuterWidthTwips() override { return outerWidth; }
  double OuterHeightTwips() override { return outerHeight; }
  void MoveTo(double left, double top) override { place = {left, top}; }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetInfoText(const std::string& text) override { infoText = text; }
  void Show() override {
    log_.push_back("info-show");
    ++shows;
  }
  void Destroy() override {
    log_.push_back("info-destroy");
    exists = false;
  }

  double outerWidth = 9480;
  double outerHeight = 6810;
  std::pair<double, double> place{-1, -1};
  std::string caption;
  std::string infoText;
  bool exists = false;
  int creates = 0;
  int shows = 0;

 private:
  EventLog& log_;
};

// Probes that take time, on a worker of their own while the GUI thread stays
// free: a probe's work and its end run once the fixture's clock reaches
// the probe's end, durationMs after it started.
class TimedProbeWorker : public ProbeWorkerPort {
 public:
  explicit TimedProbeWorker(const std::int64_t& clockMs) : clockMs_(clockMs) {}
  void Run(std::function<void()> work, std::function<void()> done) override {
    if (stopped || inFlight_) return;
    startedAtMs.push_back(clockMs_);
    inFlight_ = InFlight{std::move(work), std::move(done), clockMs_ + durationMs};
  }
  void Stop() override {
    stopped = true;
    inFlight_.reset();
  }
  // When the probe under way ends; none when none is.
  std::optional<std::int64_t> EndMs() const {
    return inFlight_ ? std::optional<std::int64_t>(inFlight_->endMs) : std::nullopt;
  }
  // The probe under way runs and hands its end back (the clock stands at EndMs()).
  void Finish() {
    InFlight probe = std::move(*inFlight_);
    inFlight_.reset();
    probe.work();
    probe.done();
  }

  std::int64_t durationMs = 0;
  std::vector<std::int64_t> startedAtMs;  // the clock when each probe started
  bool stopped = false;

 private:
  struct InFlight {
    std::function<void()> work;
    std::function<void()> done;
    std::int64_t endMs;
  };
  const std::int64_t& clockMs_;
  std::optional<InFlight> inFlight_;
};

// Whether a fixture's probes run at once on the calling thread or take time
// on a worker of their own.
enum class Probes { Inline, Timed };

// A shell over the fakes, or over real adapters for the settings file and
// the network where a test names them; the settings file lies in the
// program directory.
template <typename Profile = FakeProfile, typename Network = FakeNetwork>
struct BasicShellFixture {
  explicit BasicShellFixture(Probes probes = Probes::Inline)
      : worker(probes == Probes::Timed ? &timedProbes : nullptr) {
    ui.clockMs = &system.nowMs;
  }
  explicit BasicShellFixture(const std::string& programDirectory) : BasicShellFixture() {
    files.programDirectory = programDirectory;
  }

  EventLog log;
  FakeUi ui{log};
  Network network = Make<Network>();
  RecordingSink sink;
  Profile profile = Make<Profile>();
  FakeRegistry registry{log};
  FakeFiles files{log};
  FakeSystem system{log};
  FakeShell shell;
  FakeTray tray{log};
  FakeInfoView infoView{log};
  TimedProbeWorker timedProbes{system.nowMs};
  ProbeWorkerPort* worker = nullptr;  // none: probes run inline
  Shell app{Ports{ui, network, sink, profile, registry, files, system, shell, tray, infoView,
                  worker}};

  std::string IniPath() const { return files.programDirectory + kDirSeparator + "Stayvo.ini"; }
  // Seconds pass on the tick grid; the timer fires at each, armed or not
  // (a timer that fires when nothing is due changes nothing).
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      system.nowMs += kTickMilliseconds;
      app.OnTickTimer();
    }
  }

  // The armed timer as the only clock: the clock moves only to the moment
  // an armed timer falls due (or, with timed probes, the probe under way
  // ends), and only an armed timer fires, once, as a single shot does. Runs
  // until the clock would pass untilMs, where it is left; gives the number
  // of timers fired.
  int RunArmedTimerUntil(std::int64_t untilMs) {
    int fired = 0;
    for (;;) {
      const auto probeEnd = worker ? timedProbes.EndMs() : std::nullopt;
      const auto timerDue = ui.tickTimerDueMs;
      if (probeEnd && (!timerDue || *probeEnd <= *timerDue) && *probeEnd <= untilMs) {
        system.nowMs = std::max(system.nowMs, *probeEnd);
        timedProbes.Finish();
      } else if (timerDue && *timerDue <= untilMs) {
        system.nowMs = std::max(system.nowMs, *timerDue);
        FireArmedTimer();
        ++fired;
      } else {
        system.nowMs = std::max(system.nowMs, untilMs);
        return fired;
      }
    }
  }
  // The armed timer fires now: a single shot, no longer armed afterwards.
  void FireArmedTimer() {
    ui.tickTimer.reset();
    ui.tickTimerDueMs.reset();
    app.OnTickTimer();
  }
  void TrayMessage(std::intptr_t mouseMessage) {
    app.OnWindowMessage(FakeUi::kMainWindow, kTrayCallbackMessage, kTrayIconId, mouseMessage);
  }
  std::uint32_t LastTrayPicture() const {
    return static_cast<std::uint32_t>(tray.calls.back().second.hIcon - FakeUi::kIconBase);
  }

 private:
  // Fakes record into the log; real adapters take nothing.
  template <typename Port>
  Port Make() {
    if constexpr (std::is_constructible_v<Port, EventLog&>) {
      return Port(log);
    } else {
      return Port();
    }
  }
};

// All fakes and a shell over them.
using ShellFixture = BasicShellFixture<>;

}  // namespace stayvo::testing
