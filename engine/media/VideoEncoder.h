#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "engine/core/Delegate.h"
#include "engine/media/Image.h"

namespace engine {

struct VideoEncodeSettings {
    std::string outputPath;
    /// Frames of another size are scaled to this one. Odd sizes are rounded down to even ones, as H.264 needs.
    int width = 0;
    int height = 0;
    int fps = 30;
    /// Bits a second; 0 lets the encoder choose from the size.
    int bitRate = 0;
};

/// Encodes frames into an H.264 MP4 file on a worker thread. The file is written under a temporary name and renamed to
/// `outputPath` only when it is complete, so a stopped or failed encoding leaves no file behind.
///
/// Main thread: the constructor, `Add...`, `Finish`, `Stop`, `Poll` and the destructor. Progress and the end are
/// delivered by `Poll`, which the frame loop calls once a frame.
class VideoEncoder {
public:
    enum class State { Running, Succeeded, Failed, Stopped };

    /// Starts the worker. A codec or file that cannot be opened ends in `Failed` (reported by the first `Poll`).
    explicit VideoEncoder(VideoEncodeSettings settings);
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    /// Stops an encoding that has not finished, and joins the worker.
    ~VideoEncoder();

    /// The name of the H.264 encoder in use, empty when there is none.
    static std::string EncoderName();

    /// Queues one frame (RGBA, row 0 at the bottom). Queued images stay in memory until encoded: for long recordings
    /// queue files instead.
    void AddFrame(Image frame);
    /// Queues a PNG or JPEG file, decoded on the worker. A file that cannot be read fails the encoding. The same file
    /// queued again right after itself is decoded once.
    void AddFrameFile(std::string path);
    /// For progress: how many frames the whole video will have. Without it progress stays 0 until the end.
    void SetExpectedFrameCount(int count) { m_Expected = count; }
    /// No more frames: the worker encodes what is queued, completes the file and renames it.
    void Finish();
    /// Abandons the encoding as soon as the worker sees it; the temporary file is removed.
    void Stop();

    /// Delivers progress (when it changed) and, once, the end.
    void Poll();
    /// Blocks until the worker has ended. For tools and tests; the game polls instead.
    void Wait();

    State GetState() const { return m_State; }
    /// Empty unless `Failed`.
    const std::string& Error() const { return m_Error; }
    /// Encoded over expected frames, 0 to 1; 1 once succeeded.
    float Progress() const;

    Delegate<void(float)> onProgress;
    Delegate<void(State)> onFinish;

private:
    using Item = std::variant<Image, std::string>;

    void Run();

    VideoEncodeSettings m_Settings;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Item> m_Queue;
    bool m_Finishing = false;
    bool m_Stopping = false;
    bool m_WorkerDone = false;
    /// A frame taken from the queue and not yet written.
    bool m_InHand = false;
    int m_SettlingQuery = 0;
    std::string m_WorkerError;
    bool m_WorkerSucceeded = false;
    std::atomic<int> m_EncodedByWorker{0};
    std::thread m_Worker;

    // Main-thread view, updated by Poll.
    State m_State = State::Running;
    std::string m_Error;
    int m_Encoded = 0;
    int m_Expected = 0;
    float m_ReportedProgress = -1;
};

} // namespace engine
