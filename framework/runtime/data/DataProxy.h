#pragma once

// The life cycle that every data proxy shares. The registry calls Init on each proxy, then runs Load, Decode and Parse
// over all proxies in turn, waiting on each (a proxy is a wait that ends when its phase is done). A file-backed proxy
// keeps one save record as a UTF-8 JSON file named after its class, with two versions: the record's own, stored in the
// file, and the proxy's, stored in the preferences under "<Class>_ProxyVer". Both are upgraded step by step.
//
//     class PlayerDataProxy : public BaseDataProxy {
//         BaseSaveData* GetSaveData() override { return m_Data.get(); }
//         void OnParse(const std::string& text) override { m_Data = ParseSaveData<PlayerSaveData>(text); }
//         void OnRemake() override { m_Data = std::make_unique<PlayerSaveData>(); }
//         std::unique_ptr<PlayerSaveData> m_Data;
//     };
//
// Main thread only; file reads and writes are synchronous.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Bytes.h"
#include "engine/core/Delegate.h"
#include "engine/core/Fields.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"

namespace pv {

/// The base of every save record. Its fields are listed in Describe (subclasses list the base's first), and that
/// list is what the file holds; members the reader does not know are skipped. A record made in code or read from a
/// file without a version has the version this build writes.
class BaseSaveData {
public:
    static constexpr int MAX_CHECK_COUNT = 50;

    virtual ~BaseSaveData() = default;

    /// The data version this build writes.
    virtual int CurrentVersion() const { return 1; }
    /// One step of the upgrade; false tries the same step again, up to MAX_CHECK_COUNT attempts in all.
    virtual bool DoUpgrade(int _oldVersion, int _newVersion) { return true; }
    virtual void Describe(engine::Fields& fields);

    /// Upgrades an older record to the current version; true when it made any attempt, which the proxy follows with
    /// a write.
    bool DoCheck();
    int RecordDataVersion();

    /// The stored field; unset until it is read from a file or first asked for.
    int recordDataVersion = Unset;

private:
    static constexpr int Unset = -2147483647 - 1;
    void StampVersion();
};

/// The registry's view of a proxy.
class IDataProxy {
public:
    virtual ~IDataProxy() = default;
    virtual void Init() = 0;
    virtual void Load() = 0;
    virtual void Decode() = 0;
    virtual void Parse() = 0;
    /// The current phase has finished.
    virtual bool IsDone() const = 0;
};

/// A proxy is the wait of its own phases: co_await it to wait until the current one is done.
class DataProxy : public IDataProxy, public engine::Wait {
public:
    void Init() override {}
    bool IsDone() const override { return m_isDone; }
    bool KeepWaiting() const override { return !m_isDone; }
    /// Clears the done flag for another phase.
    void Reset() { OnReset(); }
    /// The class name, as files and preference keys use it.
    std::string ClassName() const;

protected:
    virtual void OnReset() { m_isDone = false; }

    bool m_isDone = false;
};

/// A proxy with a version in the preferences, upgraded step by step (at most 49 attempts) when this build's is
/// higher; the onAct_Upgrade callbacks run after an upgrade.
class EvolutionDataProxy : public DataProxy {
public:
    static constexpr std::string_view SAVE_KEY_MODIFICATE = "_ProxyVer";
    static constexpr int MAX_CHECK_COUNT = 50;

    /// The proxy version this build writes.
    virtual int ProxyRecordVersion() const { return 1; }
    /// One step; false tries the same step again.
    virtual bool Upgrade(int _oldVersion, int _newVersion);

    std::string ProxySaveKey() const;
    /// The stored proxy version; 1 when there is none.
    int GetRecordProxyVersion() const;
    void CheckProxyVersion();
    void CheckProxyVersionWhenDataFinished() { CheckProxyVersion(); }
    /// Stores the version and asks for the preferences to be written.
    void SaveProxyVersion() { SaveProxyVersion(ProxyRecordVersion()); }
    void SaveProxyVersion(int _version);
    /// The record's DoCheck; false without a record.
    bool CheckDataVersion(BaseSaveData* _saveData);

    engine::DelegateList<void()> onAct_Upgrade;
};

/// A proxy with one save file, in the folder GetSaveFolder() under AppPathDefine's persistent data path, named
/// GetNameWithExtension(). A file that is missing or empty gives a fresh record from OnRemake. A file that cannot be
/// read as a record is moved aside (a name with ".unreadable-" and the time, never reused) before the fresh record
/// takes its place. Writes go through FileUtil: atomic, skipped when the same bytes were last written there and the
/// file is still in place; a failed write keeps the old file, is logged and is tried again at the next save.
class BaseDataProxy : public EvolutionDataProxy {
public:
    BaseDataProxy();
    ~BaseDataProxy() override;

    void Init() override;
    void Load() override;
    void Decode() override;
    void Parse() override;

    /// The class name and ".dat".
    virtual std::string GetNameWithExtension() const;
    /// Begins and ends with "/".
    virtual std::string GetSaveFolder() const { return "/PlayerSave/"; }
    /// The current record, or none.
    virtual BaseSaveData* GetSaveData() = 0;

    /// Writes now, dirty or not. False when nothing could be written.
    virtual bool WriteToFile();
    virtual bool WriteToFileByProxyVersion(int _version);

    void MarkDirty() { m_IsDirty = true; }
    bool IsDirty() const { return m_IsDirty; }
    std::string GetSaveDirectory() const;
    std::string GetFileSavePath() const;

    /// `delayMinSec` is in milliseconds. 0 writes now. Otherwise nothing happens while a delayed write is pending; a
    /// positive delay schedules one write that far ahead in game time, a negative one writes now. Without
    /// `IgnoreDirty`, a record that is not dirty is not written.
    void SaveData(int delayMinSec, bool IgnoreDirty);
    void SaveDataImmediately() { WriteToFile(); }
    /// A write 100 ms from now, if dirty.
    void SaveDataSmart() { SaveData(100, false); }
    bool CheckDataVersion() { return EvolutionDataProxy::CheckDataVersion(GetSaveData()); }

    /// The name the last unreadable file was moved to; empty when none was.
    const std::string& MovedAsidePath() const { return m_MovedAsidePath; }

protected:
    virtual void OnInit() {}
    /// The whole file; none on failure.
    virtual std::optional<engine::Bytes> OnLoadFile(const std::string& path);
    /// The bytes as UTF-8 text.
    virtual std::string OnDecode(const engine::Bytes& bytes, int proxyVersion);
    /// Builds the record from the text; leaves it none when the text cannot be read.
    virtual void OnParse(const std::string& str) = 0;
    /// Makes a fresh default record.
    virtual void OnRemake() = 0;
    virtual void OnDataFinished() {}

    /// A record of class T read from the file's text; none (and an error line) when the text is no such record.
    template <class T>
    std::unique_ptr<T> ParseSaveData(const std::string& text) {
        auto record = std::make_unique<T>();
        if (!ReadRecord(*record, text)) return nullptr;
        return record;
    }

    /// Renames the save file to a new "<file>.unreadable-<time>" beside it, so that a fresh record replaces it without
    /// losing it; MovedAsidePath tells where it went.
    void MoveAside();

    engine::Bytes tempBytes;
    std::string tempString;

private:
    bool ReadRecord(BaseSaveData& record, const std::string& text);
    bool WriteNow();

    bool m_IsDirty = false;
    /// Seconds of unscaled time: the last write, or when a pending delayed write is due.
    float m_LastSaveTime = 0;
    bool m_HadFileText = false;
    std::string m_MovedAsidePath;
    /// What delayed writes are bound to, so that they are skipped once the proxy is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
