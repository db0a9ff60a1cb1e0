/*
 * Carries a save record from its file into memory and back. Load fills tempBytes, Decode turns
 * them into tempString and Parse builds the record from that, so the three must run in this order.
 * Parse then upgrades the record and after it the proxy version, or makes a fresh record when
 * there is none. The base class's saves, immediate or delayed, end in WriteToFileByProxyVersion,
 * which serialises the record as it is at that moment.
 */
#include "framework/runtime/data/DataProxy.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Dates.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileUtil.h"

namespace pv {
namespace {

constexpr int MaxProxyUpgradeAttempts = EvolutionDataProxy::MAX_CHECK_COUNT - 1;

} // namespace

// Save records

void BaseSaveData::Describe(engine::Fields& fields) {
    // Stamped before the field is listed, so a file without this member leaves the current version
    // in place and the record is not upgraded.
    StampVersion();
    fields("recordDataVersion", recordDataVersion);
}

void BaseSaveData::StampVersion() {
    if (recordDataVersion == Unset) recordDataVersion = CurrentVersion();
}

int BaseSaveData::RecordDataVersion() {
    StampVersion();
    return recordDataVersion;
}

bool BaseSaveData::DoCheck() {
    StampVersion();
    const int current = CurrentVersion();
    if (current != recordDataVersion)
        engine::Log::Info("数据版本升级「{}」, 本地版本号 「{}」, 数据版本号「{}」", engine::TypeNameOf(*this), current,
                          recordDataVersion);
    // A record newer than this build, say 3 against 2, is logged but neither changed nor written
    // back by this check.
    if (recordDataVersion >= current) return false;
    int attempts = 0;
    while (attempts < MAX_CHECK_COUNT && recordDataVersion < current) {
        ++attempts;
        // From 1 to 3 this calls DoUpgrade(1, 2) and DoUpgrade(2, 3). The version moves only on
        // success, so a refused step is repeated and uses up another attempt.
        if (DoUpgrade(recordDataVersion, recordDataVersion + 1)) ++recordDataVersion;
    }
    if (recordDataVersion < current) engine::Log::Error("Data Upgrade Error");
    return true;
}

// Proxies

std::string DataProxy::ClassName() const {
    return std::string(engine::TypeNameOf(*this));
}

bool EvolutionDataProxy::Upgrade(int _oldVersion, int _newVersion) {
    engine::Log::Info("数据代理<{}> 触发升级[{}] -----> [{}]", ClassName(), _oldVersion, _newVersion);
    return true;
}

std::string EvolutionDataProxy::ProxySaveKey() const {
    return ClassName() + std::string(SAVE_KEY_MODIFICATE);
}

int EvolutionDataProxy::GetRecordProxyVersion() const {
    return GamePrefs::GetInt(ProxySaveKey(), 1);
}

void EvolutionDataProxy::SaveProxyVersion(int _version) {
    GamePrefs::SetInt(ProxySaveKey(), _version);
    GamePrefs::Save();
}

void EvolutionDataProxy::CheckProxyVersion() {
    int version = GetRecordProxyVersion();
    const int target = ProxyRecordVersion();
    int attempts = 0;
    while (version < target && attempts < MaxProxyUpgradeAttempts) {
        ++attempts;
        // Stored after each step, so the preferences hold the last step that succeeded and a later
        // run continues from there.
        if (Upgrade(version, version + 1)) SaveProxyVersion(++version);
    }
    // Attempts count, not successes: the callbacks also run when every step was refused.
    if (attempts > 0) onAct_Upgrade.Invoke();
}

bool EvolutionDataProxy::CheckDataVersion(BaseSaveData* _saveData) {
    return _saveData && _saveData->DoCheck();
}

BaseDataProxy::BaseDataProxy() = default;
BaseDataProxy::~BaseDataProxy() = default;

void BaseDataProxy::Init() {
    // Has to be in place before Parse, which may run the proxy upgrade; the record is then written
    // whenever an upgrade was attempted.
    onAct_Upgrade.Add(engine::Delegate<void()>::Bind(m_Alive, [this] { SaveDataImmediately(); }));
    OnInit();
}

void BaseDataProxy::Load() {
    const std::string path = GetFileSavePath();
    if (FileUtil::Exists(path)) {
        if (auto bytes = OnLoadFile(path)) tempBytes = std::move(*bytes);
    }
    m_isDone = true;
}

void BaseDataProxy::Decode() {
    const int proxyVersion = GetRecordProxyVersion();
    if (!tempBytes.empty()) {
        m_isDone = false;
        tempString = OnDecode(tempBytes, proxyVersion);
        // Swapping with an empty temporary releases the buffer, whereas clear could keep its
        // capacity for the proxy's whole life.
        engine::Bytes().swap(tempBytes);
    }
    m_isDone = true;
}

void BaseDataProxy::Parse() {
    // Remembered before the text is released, because an absent record alone does not tell an
    // unreadable file from a missing or empty one.
    m_HadFileText = !tempString.empty();
    if (m_HadFileText) {
        OnParse(tempString);
        std::string().swap(tempString);
    }
    if (GetSaveData()) {
        // Forced, because an upgrade does not set the dirty flag and the write would otherwise be
        // skipped.
        if (CheckDataVersion()) SaveData(0, true);
        CheckProxyVersion();
    } else {
        if (m_HadFileText) MoveAside();
        OnRemake();
        // A fresh record needs no upgrade steps. Without this, the next start could read the
        // default version 1 and upgrade a record that is already current.
        SaveProxyVersion(ProxyRecordVersion());
    }
    OnDataFinished();
    m_isDone = true;
}

std::optional<engine::Bytes> BaseDataProxy::OnLoadFile(const std::string& path) {
    return FileUtil::ReadAllBytes(path);
}

std::string BaseDataProxy::OnDecode(const engine::Bytes& bytes, int proxyVersion) {
    std::string text(engine::AsText(bytes));
    // A UTF-8 byte order mark is three bytes long and not part of the JSON text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

bool BaseDataProxy::ReadRecord(BaseSaveData& record, const std::string& text) {
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        engine::Log::Error("{}: the save file is not a JSON object", ClassName());
        return false;
    }
    std::string error;
    // A field that fails is only logged and the record is still accepted, so one bad value does
    // not send the whole file aside. Only text that is not a JSON object makes the record none.
    if (!engine::FromJson(engine::RecordRef(record), *json, &error))
        engine::Log::Error("{}: {} in the save file", ClassName(), error);
    return true;
}

void BaseDataProxy::MoveAside() {
    const std::string path = GetFileSavePath();
    const std::string stamp = engine::FormatDateTime(engine::DateTime::UtcNow(), "yyyyMMdd-HHmmss").value_or("0");
    std::string target = fmt::format("{}.unreadable-{}", path, stamp);
    std::error_code error;
    // Looks for a free name, adding -2, -3 and so on when two files are moved within the same
    // second. The check matters because a rename can replace an existing file. If the lookup
    // itself fails, exists returns false and the loop ends.
    for (int n = 2; std::filesystem::exists(target, error); ++n)
        target = fmt::format("{}.unreadable-{}-{}", path, stamp, n);
    std::filesystem::rename(path, target, error);
    if (error) {
        engine::Log::Error("{}: the unreadable save file could not be moved aside: {}", ClassName(), error.message());
        return;
    }
    m_MovedAsidePath = target;
    engine::Log::Error("{}: the save file could not be read; it was kept as {}", ClassName(), target);
}

std::string BaseDataProxy::GetNameWithExtension() const {
    return ClassName() + ".dat";
}

std::string BaseDataProxy::GetSaveDirectory() const {
    return AppPathDefine::GetDirectory(GetSaveFolder());
}

std::string BaseDataProxy::GetFileSavePath() const {
    return GetSaveDirectory() + "/" + GetNameWithExtension();
}

bool BaseDataProxy::WriteToFile() {
    if (!GetSaveData() || GetNameWithExtension().empty()) return false;
    return WriteNow();
}

void BaseDataProxy::SaveData(int delayMinSec, bool IgnoreDirty) {
    if (!GetSaveData() || GetNameWithExtension().empty()) return;
    if (!IgnoreDirty && !m_IsDirty) {
        engine::Log::Info("数据<{}>Dirty = false，不需要存储", ClassName());
        return;
    }
    if (delayMinSec != 0) {
        const float now = engine::Time::unscaledTime();
        // After a 100 ms request at 10.0 s the due time is 10.1, so a call at 10.05 returns here.
        // Nothing is lost by that, since the pending write takes the record as it is when it runs.
        if (m_LastSaveTime > now) return;
        if (delayMinSec > 0) {
            const float delay = static_cast<float>(delayMinSec) * 0.001f;
            m_LastSaveTime = now + delay;
            CoroutineController::DelayDoAction(delay, engine::Delegate<void()>::Bind(m_Alive, [this] { WriteNow(); }));
            return;
        }
    }
    WriteNow();
}

bool BaseDataProxy::WriteNow() {
    // Replaces the due time of any pending write, so a new delayed write can be scheduled after
    // this one.
    m_LastSaveTime = engine::Time::unscaledTime();
    return WriteToFileByProxyVersion(ProxyRecordVersion());
}

bool BaseDataProxy::WriteToFileByProxyVersion(int _version) {
    BaseSaveData* record = GetSaveData();
    if (GetNameWithExtension().empty() || !record) return false;
    // Only version 1 has a file layout here. A subclass that raises ProxyRecordVersion must
    // override this method, or every save fails.
    if (_version != 1) {
        engine::Log::Error("{} {} 版本写入没有写！！！", ClassName(), _version);
        return false;
    }
    const std::string directory = GetSaveDirectory();
    try {
        // May throw; the exception is turned into a logged false, so that saving does not throw
        // for a missing folder.
        FileUtil::CreateDirectoryIfNeed(directory, true);
    } catch (const std::exception& error) {
        engine::Log::Error("{}: the folder {} could not be made: {}", ClassName(), directory, error.what());
        return false;
    }
    return FileUtil::WriteAllText(GetFileSavePath(), engine::ToJsonText(engine::RecordRef(*record)));
}

} // namespace pv
