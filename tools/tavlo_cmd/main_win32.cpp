// tavlo-cmd.exe: carries out the commands of its command line in the running
// Tavlo, through the command block and the message of tavlo_command.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/utf.h"
#include "notes.h"
#include "os/win32/unique_handle.h"
#include "request.h"
#include "tavlo_command.h"

namespace {

using tavlo::cmd::Output;
using tavlo::cmd::Request;
using tavlo::cmd::Step;
using tavlo::win32::HeldMutex;
using tavlo::win32::UniqueHandle;
using tavlo::win32::UniqueView;

enum ExitCode { kDone = 0, kNotFound = 1, kUsage = 2, kNotReachable = 3, kFailed = 4 };

// Long enough for the user to answer a message box Tavlo shows while serving.
constexpr UINT kAnswerTimeoutMs = 10 * 60 * 1000;
constexpr DWORD kTurnTimeoutMs = 15 * 60 * 1000;
// Tavlo answers "busy" while it loads its notes at start-up.
constexpr DWORD kBusyRetryMs = 60 * 1000;

// Writes UTF-8 text whole: as characters to a console, whatever its code
// page; as the UTF-8 bytes themselves to a file or a pipe.
void Write(DWORD which, const std::string& utf8) {
  HANDLE stream = GetStdHandle(which);
  if (!stream || stream == INVALID_HANDLE_VALUE || utf8.empty()) return;
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(stream, &mode)) {
    std::u16string wide = tavlo::Utf8ToUtf16(utf8);
    for (size_t at = 0; at < wide.size(); at += written) {
      DWORD count = static_cast<DWORD>(std::min<size_t>(wide.size() - at, 8192));
      if (!WriteConsoleW(stream, reinterpret_cast<const wchar_t*>(wide.data()) + at, count,
                         &written, nullptr) ||
          written == 0)
        return;
    }
    return;
  }
  for (size_t at = 0; at < utf8.size(); at += written) {
    DWORD count = static_cast<DWORD>(std::min<size_t>(utf8.size() - at, 1 << 20));
    if (!WriteFile(stream, utf8.data() + at, count, &written, nullptr) || written == 0) return;
  }
}

int Say(DWORD which, const std::string& text, int code) {
  Write(which, text + "\n");
  return code;
}

int Error(const std::string& text, int code) {
  return Say(STD_ERROR_HANDLE, "tavlo-cmd: " + text, code);
}

bool IsTavloMainWindow(HWND window) {
  if (!window || !IsWindow(window)) return false;
  char name[64] = {};
  if (!GetClassNameA(window, name, sizeof name) || std::strcmp(name, TAVLO_MAIN_WINDOW_CLASS) != 0)
    return false;
  char title[64] = {};
  GetWindowTextA(window, title, sizeof title);
  return std::strcmp(title, TAVLO_MAIN_WINDOW_TITLE) == 0;
}

// Handle names the main window until a command puts a note reference there;
// then the window is found by its class and title.
HWND FindMainWindow(tavlo_uint32 handle) {
  HWND fromBlock = TAVLO_HWND_FROM_HANDLE(handle);
  if (handle != 0 && IsTavloMainWindow(fromBlock)) return fromBlock;
  HWND found = FindWindowA(TAVLO_MAIN_WINDOW_CLASS, TAVLO_MAIN_WINDOW_TITLE);
  return IsTavloMainWindow(found) ? found : nullptr;
}

std::string Refusal(tavlo_int32 code, const TavloCommandBlock& sent) {
  switch (code) {
    case TAVLO_RESULT_NO_NOTE:
      return "参照 " + std::to_string(sent.Handle) + " の付箋は開いていません";
    case TAVLO_RESULT_BUSY:
      return "Tavlo はまだ付箋を読み込んでいます。しばらくしてからもう一度実行してください";
    case TAVLO_RESULT_BAD_VALUE:
      switch (sent.Code) {
        case TAVLO_CMD_SET_TIMER:
          return "Tavlo が時刻を受け付けませんでした: 1 年から 9999 年の日付ではありません";
        case TAVLO_CMD_SET_TEXT_UTF8:
        case TAVLO_CMD_APPEND_TEXT_UTF8:
          // tavlo-cmd sends only well-formed UTF-8: the note is full, grown
          // since its size was checked.
          return std::string("Tavlo が本文を受け付けませんでした: ") + tavlo::cmd::kTextTooLong;
        case TAVLO_CMD_SET_FILE_UTF8:
          return "Tavlo がファイル名を受け付けませんでした: 正しい UTF-8 ではないか、改行を"
                 "含みます";
        case TAVLO_CMD_READ_TEXT_UTF8:
          return "Tavlo が本文のオフセット " + std::to_string(sent.Text2.Read.Offset) +
                 " を受け付けませんでした";
        default:
          return "Tavlo が値を受け付けませんでした: キーやファイル名に改行は入れられません";
      }
    case TAVLO_RESULT_NOT_SAVED:
      return "付箋は変わりましたが、Tavlo がそのファイルを書けませんでした";
    default:
      if (code == sent.Code)
        return "Tavlo がコマンド (コード " + std::to_string(code) +
               ") を実行しませんでした: 別のコマンドを処理中か、この版の知らないコマンドです";
      return "Tavlo の答えのコード: " + std::to_string(code);
  }
}

// The local date-time as the timer's stored number counts it, as Tavlo reads
// its clock.
double LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  tavlo::DateTimeParts parts;
  parts.year = now.wYear;
  parts.month = now.wMonth;
  parts.day = now.wDay;
  parts.hour = now.wHour;
  parts.minute = now.wMinute;
  parts.second = now.wSecond;
  parts.millisecond = now.wMilliseconds;
  return tavlo::EncodeDateTime(parts);
}

class Session {
 public:
  int Run(const Request& request) {
    // Clients take turns: one command in the block at a time.
    turn_.reset(CreateMutexA(nullptr, FALSE, TAVLO_CLIENT_MUTEX_NAME));
    if (turn_) {
      DWORD wait = WaitForSingleObject(turn_.get(), kTurnTimeoutMs);
      if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
        return Error("別のクライアントが Tavlo のコマンドブロックを長く使っています",
                     kNotReachable);
      heldTurn_.reset(turn_.get());
    }
    mapping_.reset(
        OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, TAVLO_COMMAND_BLOCK_NAME));
    if (!mapping_)
      return Error("Tavlo が動いていません (コマンドブロックがありません)", kNotReachable);
    view_.reset(static_cast<TavloCommandBlock*>(MapViewOfFile(
        mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, TAVLO_COMMAND_BLOCK_SIZE)));
    if (!view_) return Error("Tavlo のコマンドブロックを開けません", kNotReachable);
    window_ = FindMainWindow(Block()->Handle);
    if (!window_)
      return Error("Tavlo が動いていません (メインウィンドウがありません)", kNotReachable);

    if (request.output == Output::Text || request.output == Output::List ||
        request.output == Output::Timer)
      return Talk(request);
    if (request.append) {
      int failure = Converse([&](const tavlo::cmd::Exchange& exchange) {
        tavlo::cmd::CheckAppendFits(exchange, *request.append);
      });
      if (failure != kDone) return failure;
    }

    tavlo_uint32 previous = 0, first = 0;
    for (size_t i = 0; i < request.steps.size(); ++i) {
      TavloCommandBlock block = request.steps[i].block;
      if (request.steps[i].handleFromPrevious) block.Handle = previous;
      int failure = Send(block);
      if (failure != kDone) return failure;
      tavlo_int32 code = Block()->Code;
      if (request.output == Output::Code)
        return Say(STD_OUTPUT_HANDLE, std::to_string(code),
                   code == TAVLO_RESULT_OK ? kDone : kFailed);
      if (code != TAVLO_RESULT_OK) {
        std::string where = request.steps.size() > 1
                                ? " (" + std::to_string(request.steps.size()) + " 回のうち " +
                                      std::to_string(i + 1) + " 回目)"
                                : "";
        return Error(Refusal(code, block) + where, kFailed);
      }
      previous = Block()->Handle;
      if (i == 0) first = previous;
    }

    switch (request.output) {
      case Output::Reference:
        return Say(STD_OUTPUT_HANDLE, std::to_string(first), kDone);
      case Output::Version:
        return Say(STD_OUTPUT_HANDLE,
                   std::string(Block()->Text1, strnlen(Block()->Text1, sizeof Block()->Text1)),
                   kDone);
      case Output::Found:
        if (first == 0) return Error("そのキーの付箋はありません", kNotFound);
        return Say(STD_OUTPUT_HANDLE, std::to_string(first), kDone);
      default:
        return kDone;
    }
  }

 private:
  // The commands that decide on Tavlo's answers (notes.h).
  int Talk(const Request& request) {
    return Converse([&](const tavlo::cmd::Exchange& exchange) {
      if (request.output == Output::Text) {
        // Printed exactly as the note holds it.
        Write(STD_OUTPUT_HANDLE, tavlo::cmd::TextForPrinting(tavlo::cmd::ReadText(
                                     exchange, request.steps.at(0).block.Handle)));
      } else if (request.output == Output::Timer) {
        tavlo::cmd::ChangeTimer(exchange, request.timer, LocalNow());
      } else {
        Write(STD_OUTPUT_HANDLE, tavlo::cmd::FormatList(tavlo::cmd::ListNotes(exchange)));
      }
    });
  }

  // Runs talk with every block going through Send; a failure to reach Tavlo,
  // a refusal or what keeps the command from being done ends it with its exit
  // code.
  int Converse(const std::function<void(const tavlo::cmd::Exchange&)>& talk) {
    struct Unreachable {
      int exitCode;
    };
    tavlo::cmd::Exchange exchange = [this](const TavloCommandBlock& block) {
      int failure = Send(block);
      if (failure != kDone) throw Unreachable{failure};
      TavloCommandBlock answer;
      std::memcpy(&answer, Block(), sizeof answer);
      return answer;
    };
    try {
      talk(exchange);
      return kDone;
    } catch (const Unreachable& stop) {
      return stop.exitCode;
    } catch (const tavlo::cmd::Refused& refused) {
      return Error(Refusal(refused.code, refused.sent), kFailed);
    } catch (const tavlo::cmd::CannotDo& error) {
      return Error(error.what(), kFailed);
    } catch (const tavlo::cmd::ReadError& error) {
      return Error(error.what(), kFailed);
    }
  }

  // One command: the block written whole, the message sent and waited for.
  int Send(const TavloCommandBlock& block) {
    DWORD start = GetTickCount();
    for (;;) {
      std::memcpy(Block(), &block, sizeof block);
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutA(window_, TAVLO_WM_NOTECOMMAND, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                               kAnswerTimeoutMs, &result)) {
        return GetLastError() == ERROR_TIMEOUT || IsWindow(window_)
                   ? Error("Tavlo が答えません", kNotReachable)
                   : Error("Tavlo がコマンドの処理中に終了しました", kNotReachable);
      }
      if (Block()->Code != TAVLO_RESULT_BUSY || GetTickCount() - start > kBusyRetryMs) return kDone;
      Sleep(200);
    }
  }

  TavloCommandBlock* Block() const { return view_.get(); }

  // Freed in the reverse order: the view, the mapping, then the turn given
  // back to the other clients.
  UniqueHandle turn_;
  HeldMutex heldTurn_;
  UniqueHandle mapping_;
  UniqueView<TavloCommandBlock> view_;
  HWND window_ = nullptr;
};

int Main(int argc, wchar_t** argv) {
  if (argc < 2) return Say(STD_ERROR_HANDLE, tavlo::cmd::Usage(), kUsage);
  std::wstring first = argv[1];
  if (first == L"help" || first == L"--help" || first == L"-h" || first == L"/?")
    return Say(STD_OUTPUT_HANDLE, tavlo::cmd::Usage(), kDone);

  // Every character as the console gave it; the parser makes Shift-JIS of
  // what must go in Shift-JIS and refuses what cannot.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(tavlo::Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(argv[i]), std::wcslen(argv[i]))));
  Request request;
  try {
    request = tavlo::cmd::ParseRequest(args);
  } catch (const tavlo::cmd::UsageError& error) {
    return Error(std::string(error.what()) + "\n(tavlo-cmd help でコマンドの一覧を見られます)",
                 kUsage);
  }
  Session session;
  return session.Run(request);
}

}  // namespace

int main() {
  // The narrow argv passes through the console's code page and may lose what
  // it cannot hold; the wide command line has every character.
  int argc = 0;
  tavlo::win32::UniqueLocal<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
  if (!argv) return Error("コマンドラインを読めません", kUsage);
  return Main(argc, argv.get());
}
