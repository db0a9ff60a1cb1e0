// The publisher SDK's native side: one wrapper class per module. Installing and logging in answer later from the
// device's thread, with ids that persist in `device/publisher.json`; every event, user property and attribution event
// becomes a line of `device/analytics.jsonl`.

#include <map>
#include <mutex>
#include <random>

#include "device/Device.h"
#include "device/DeviceInternal.h"
#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/host/NativeCalls.h"

namespace device::detail {
namespace {

// These strings are both the prefix of each registered call name and, for modules with a delegate,
// the key in `State::listeners`, so a handler and its answers must use the same constant.
constexpr std::string_view kSdk = "com.velmora.sdk.hostkit.core.VLSdkWrapper";
constexpr std::string_view kAccount = "com.velmora.sdk.hostkit.VLAccountWrapper";
constexpr std::string_view kUtils = "com.velmora.sdk.hostkit.VLSdkUtilsWrapper";
constexpr std::string_view kAppRate = "com.velmora.sdk.hostkit.VLAppRateWrapper";
constexpr std::string_view kPush = "com.velmora.sdk.hostkit.VLBrewlineWrapper";
constexpr std::string_view kThinking = "com.velmora.sdk.hostkit.VLThinkinggameWrapper";
constexpr std::string_view kAnalytics = "com.velmora.sdk.hostkit.VLGoogleAnalyticsWrapper";
constexpr std::string_view kFacebook = "com.velmora.sdk.hostkit.VLFacebookWrapper";
constexpr std::string_view kAdjust = "com.velmora.sdk.hostkit.VLAdjustWrapper";

// Account types of the two logins the game makes.
constexpr int kExpressAccount = 0, kCachedAccount = 11;
// 30 days come to 2,592,000 seconds; login sends this span as it is, without adding a clock time.
constexpr std::int64_t kSessionSeconds = 30 * 24 * 3600;

// The channels of a trace mask, by bit.
constexpr std::pair<int, std::string_view> kChannels[] = {
    {1, "facebook"},          {2, "thinkinggame"},         {4, "bi"},          {8, "rum"},        {16, "adjust"},
    {32, "google_analytics"}, {64, "self_attribution_bi"}, {128, "bytedance"}, {256, "kuaishou"}, {512, "tencent"}};

// An empty string means the value has not been made yet; install, login and registerPush each fill
// only their own fields. All six fields go to disk.
struct Account {
    std::string installId, distinctId, zkid, sessionKey, pushToken;
    bool loggedIn = false;
};

struct State {
    // Held while `listeners` is read or changed, and during a reset.
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> listeners; // module class → receiver
    Account account;
    // True once the file has been tried, even if it was missing or unreadable.
    bool loaded = false;
    // Counts getAdjustAttribution calls since the last reset; it is not saved.
    int attributionReads = 0;
};

// A function-local static is built on first use, so it is ready whichever handler runs first.
State& S() {
    static State state;
    return state;
}

// Built on every call, so load and save follow whatever folder the device reports at that moment.
std::string AccountPath() {
    return Device::Folder() + "/publisher.json";
}

// Ids of the install, the player and the sessions: random, not the game's seeded numbers.
std::string NewId(std::string_view prefix, int digits) {
    // The generator is shared and not thread-safe by itself, hence its own lock, separate from the
    // one in State.
    static std::mutex lock;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard guard(lock);
    std::string id(prefix);
    // Each digit is one hex character, and the prefix comes on top: "dst_" with 24 digits gives 28
    // characters.
    for (int i = 0; i < digits; ++i)
        id += "0123456789abcdef"[generator() % 16];
    return id;
}

// Reads the file on the first call after a reset and hands out the same in-memory account from
// then on. Callers that change it must call SaveAccount themselves.
Account& LoadedAccount() {
    State& state = S();
    if (!state.loaded) {
        state.loaded = true;
        // A missing file becomes empty text; unless parsing yields an object, the fields stay
        // empty and the install counts as new.
        const auto json = engine::ParseJson(engine::ReadText(AccountPath()).value_or(""));
        if (json && json->is_object()) {
            // The keys must match those in SaveAccount; an absent key falls back to empty or
            // false.
            state.account.installId = json->value("installId", "");
            state.account.distinctId = json->value("distinctId", "");
            state.account.zkid = json->value("zkid", "");
            state.account.sessionKey = json->value("sessionKey", "");
            state.account.pushToken = json->value("pushToken", "");
            state.account.loggedIn = json->value("loggedIn", false);
        }
    }
    return state.account;
}

// Writes the whole account each time, so it must run after LoadedAccount, or saved values would be
// replaced by empty ones.
void SaveAccount() {
    const Account& a = S().account;
    engine::Json json = {{"installId", a.installId},   {"distinctId", a.distinctId}, {"zkid", a.zkid},
                         {"sessionKey", a.sessionKey}, {"pushToken", a.pushToken},   {"loggedIn", a.loggedIn}};
    // A failed write is only logged; the ids in memory stay in use for this run.
    if (!engine::WriteFileAtomic(AccountPath(), engine::AsBytes(json.dump(1, '\t')), true))
        engine::Log::Warning("device: cannot write {}", AccountPath());
}

void Register(std::string_view module, std::string_view method, engine::NativeCalls::Handler handler) {
    engine::NativeCalls::Register(fmt::format("{}.{}", module, method), std::move(handler));
}

// Sends one JSON envelope to the module's listener from the device's thread.
void Answer(std::string_view module, const engine::Json& envelope) {
    // The task runs after this call has returned, so it owns a copy of the module name and the
    // finished text instead of views into the caller's data.
    Device::Later([module = std::string(module), text = envelope.dump()] {
        std::string listener;
        {
            // The listener is looked up when the task runs, not when it was queued, so the latest
            // delegate gets the answer. With no delegate the answer is dropped.
            std::lock_guard lock(S().lock);
            const auto at = S().listeners.find(module);
            if (at == S().listeners.end()) return;
            listener = at->second;
        }
        // Sent after the lock is released: a receiver that called setDelegate from here would
        // otherwise block on the same mutex.
        engine::NativeCalls::Send(listener, "onCommonResult", text);
    });
}

// Returns JSON as text. The envelope carries it as a string value, so the receiver has to parse
// twice.
std::string ErrorText(long long code) {
    return engine::Json{{"errorCode", code}, {"extra", "desktop"}}.dump();
}

void RegisterDelegate(std::string_view module) {
    // Capturing the view is enough because the module names are string literals that live as long
    // as the program.
    Register(module, "setDelegate", [module](std::string_view argument) {
        std::lock_guard lock(S().lock);
        // A second setDelegate for the same module replaces the first.
        S().listeners[std::string(module)] = Arg(Args(argument), 0);
        return std::string();
    });
}

// Names follow the table's order: mask 17 is 1 + 16 and gives "facebook,adjust". Mask 0 gives an
// empty string, and bits outside the table are ignored.
std::string ChannelsOf(int mask) {
    std::vector<std::string> names;
    for (const auto& [bit, name] : kChannels)
        if (mask & bit) names.emplace_back(name);
    return engine::Join(names, ",");
}

// Describes an organic install; only `adid` varies, and it is empty if no install id exists yet.
engine::Json Attribution(const Account& account) {
    return {{"trackerToken", "dsk001"},
            {"trackerName", "Organic"},
            {"network", "Organic"},
            {"campaign", ""},
            {"adgroup", ""},
            {"creative", ""},
            {"clickLabel", ""},
            {"adid", account.installId},
            {"costType", ""},
            {"costAmount", "0"},
            {"costCurrency", "USD"},
            {"fbInstallReferrer", ""}};
}

} // namespace

// Leaves the file alone. The account must be cleared along with `loaded`, because a later load
// that finds no usable file assigns nothing and would keep the old ids.
void ResetPublisherSdk() {
    std::lock_guard lock(S().lock);
    S().listeners.clear();
    S().account = Account{};
    S().loaded = false;
    S().attributionReads = 0;
}

void RegisterPublisherSdk() {
    ResetPublisherSdk();
    // Only these modules accept a delegate; the others return their result directly or just
    // record.
    for (std::string_view module : {kSdk, kAccount, kUtils, kAppRate, kPush})
        RegisterDelegate(module);

    Register(kSdk, "install", [](std::string_view) {
        Account& account = LoadedAccount();
        // Judged before the ids are made, as the record below reports it.
        const bool first = account.installId.empty();
        if (first) {
            account.installId = NewId("", 32);
            account.distinctId = NewId("dst_", 24);
            SaveAccount();
        }
        Device::Record("sdk", "install", engine::Json{{"installId", account.installId}, {"first", first}}.dump());
        // The ids are already made and saved by now, so an install that answers with an error
        // still makes the next one report `first` as false.
        const long long error = Device::Profile().installError;
        if (error != 0)
            Answer(kSdk, {{"callback_function_name", "OnSdkInstallError"}, {"error", ErrorText(error)}});
        else
            Answer(kSdk, {{"callback_function_name", "OnSdkInstallSuccess"}, {"message", "{}"}});
        // The empty return says nothing about the outcome; that arrives through the listener.
        return std::string();
    });
    Register(kSdk, "startGameServer", [](std::string_view) {
        Device::Record("sdk", "start_game_server", "{}");
        return std::string();
    });
    Register(kSdk, "logUserInfoUpdate", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::Record("sdk", "user_info",
                       engine::Json{{"serverId", Arg(args, 0)},
                                    {"userId", Arg(args, 1)},
                                    {"userName", Arg(args, 2)},
                                    {"userLevel", Arg(args, 3)},
                                    {"vipLevel", Arg(args, 4)},
                                    {"paid", Arg(args, 5)}}
                           .dump());
        return std::string();
    });
    Register(kSdk, "traceData", [](std::string_view argument) {
        const auto args = Args(argument);
        // The arguments are event name, payload and mask, in that order. A mask that is not a
        // number counts as 0.
        Device::Record(ChannelsOf(engine::ParseInt(Arg(args, 2)).value_or(0)), Arg(args, 0), Arg(args, 1));
        return std::string();
    });

    Register(kAccount, "isUserLoggedIn", [](std::string_view) {
        const Account& account = LoadedAccount();
        // Both are required: a flag without a player id is not a login.
        return std::string(account.loggedIn && !account.zkid.empty() ? "true" : "false");
    });
    Register(kAccount, "login", [](std::string_view argument) {
        // An argument that does not parse is treated as the express login.
        const int type = engine::ParseInt(Arg(Args(argument), 0)).value_or(kExpressAccount);
        // Checked before the account is touched, so a failing login leaves an earlier session as
        // it was.
        const long long error = Device::Profile().loginError;
        if (error != 0) {
            Device::Record("sdk", "login", engine::Json{{"accountType", type}, {"errorCode", error}}.dump());
            Answer(kAccount, {{"callback_function_name", "OnLoginError"}, {"error", ErrorText(error)}});
            return std::string();
        }
        Account& account = LoadedAccount();
        // The express account of this install, made once; the cached login finds the same one.
        if (account.zkid.empty()) account.zkid = NewId("", 12);
        // Every successful login replaces the session key, while `zkid` stays the same across
        // logins.
        account.sessionKey = NewId("sk_", 32);
        account.loggedIn = true;
        SaveAccount();
        Device::Record("sdk", "login", engine::Json{{"accountType", type}, {"zkid", account.zkid}}.dump());
        // The session is dumped to text and nested in the envelope as a string. Any type other
        // than 11 is reported as EXPRESS.
        const engine::Json session = {{"zkid", account.zkid},
                                      {"session_key", account.sessionKey},
                                      {"account_type", type == kCachedAccount ? "CACHED" : "EXPRESS"},
                                      {"expire_on", kSessionSeconds}};
        Answer(kAccount, {{"callback_function_name", "OnLoginSuccess"}, {"session", session.dump()}});
        return std::string();
    });

    Register(kUtils, "checkSelfPermission", [](std::string_view argument) {
        const std::string permission = Arg(Args(argument), 0);
        // Every permission other than notifications is answered from the single storage setting.
        const bool granted = permission == "android.permission.POST_NOTIFICATIONS"
                                 ? Device::Profile().notificationPermission
                                 : Device::Profile().storagePermission;
        return std::string(granted ? "true" : "false");
    });
    Register(kUtils, "fetchCountryCode", [](std::string_view) {
        Answer(kUtils, {{"callback_function_name", "onFetchCountryCodeResult"},
                        {"countryCode", Device::Profile().countryCode}});
        return std::string();
    });
    Register(kAppRate, "showAppRate", [](std::string_view) {
        Device::Record("sdk", "show_app_rate", "{}");
        return std::string();
    });
    Register(kPush, "registerPush", [](std::string_view) {
        Account& account = LoadedAccount();
        // The token is made once and then reused. Registering before install is possible: the file
        // then holds an empty install id, and the later install still counts as the first.
        if (account.pushToken.empty()) {
            account.pushToken = NewId("pt_", 40);
            SaveAccount();
        }
        Answer(kPush, {{"callback_function_name", "OnSdkPushRegisterReadyMessage"},
                       {"isRegister", true},
                       {"pushToken", account.pushToken}});
        return std::string();
    });

    Register(kThinking, "traceEvent", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::Record("thinkinggame", Arg(args, 0), Arg(args, 1));
        return std::string();
    });
    Register(kThinking, "userSet", [](std::string_view argument) {
        const auto args = Args(argument);
        static constexpr std::string_view kTypes[] = {"user_set", "user_setonce", "user_add"};
        const int type = engine::ParseInt(Arg(args, 0)).value_or(0);
        // Type 1 gives "user_setonce"; 7, -1 or text that is not a number gives "user_set". The
        // range check must come before the index.
        Device::Record("thinkinggame", type >= 0 && type < 3 ? kTypes[type] : "user_set", Arg(args, 1));
        return std::string();
    });
    // Empty until an install has made the id or the file has supplied one.
    Register(kThinking, "getDistinctId", [](std::string_view) { return LoadedAccount().distinctId; });
    Register(kAnalytics, "traceEvent", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::Record("google_analytics", Arg(args, 0), Arg(args, 1));
        return std::string();
    });
    Register(kAnalytics, "setUserProperties", [](std::string_view argument) {
        Device::Record("google_analytics", "user_properties", Arg(Args(argument), 0));
        return std::string();
    });
    Register(kFacebook, "logEvent", [](std::string_view argument) {
        const auto args = Args(argument);
        // A call without parameters is recorded with an empty JSON object.
        Device::Record("facebook", Arg(args, 0), args.size() > 1 ? Arg(args, 1) : "{}");
        return std::string();
    });
    Register(kAdjust, "adjustTrackEvent", [](std::string_view argument) {
        Device::Record("adjust", "track_event", engine::Json{{"token", Arg(Args(argument), 0)}}.dump());
        return std::string();
    });
    Register(kAdjust, "getAdjustAttribution", [](std::string_view) {
        const int at = Device::Profile().attributionAtRead;
        // Every call counts, including those that return nothing.
        const int read = ++S().attributionReads;
        // With `attributionAtRead` at 3, reads 1 and 2 return an empty string, and read 3 and
        // later ones return the attribution. At 0 or below it never arrives.
        if (at <= 0 || read < at) return std::string();
        return Attribution(LoadedAccount()).dump();
    });
}

} // namespace device::detail
