#pragma once

// Whether a frame has anything new to show, and where. A frame whose picture would come out as the last one drew its
// cameras does not draw them again: the screen target keeps the last picture and the host presents nothing. What is
// drawn says when it changes: setters of transforms, objects and components mark it here, and each layer that owns
// drawn state (graphics, materials, textures, particles) adds a test that compares what it has with what it had when
// last asked. A change that can only show inside a known part of the screen (under a mask, a few particles) marks
// that part alone; a frame in which only such parts changed redraws just those parts, and the rest of the screen keeps
// its pixels. Parts near each other are drawn as the one rectangle that holds them; parts far apart (the header's sky
// and a spinner in the middle of the screen) each on their own, so that the screen between them is not drawn again.
// The game's update runs in every frame either way. Main thread only.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

class Transform;

class Redraw {
public:
    /// A part of the screen in pixels, from its bottom-left corner: x0, y0 inclusive, x1, y1 exclusive.
    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
        std::int64_t Pixels() const { return Empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
        Area Union(const Area& other) const;
        bool Overlaps(const Area& other) const;
        bool operator==(const Area&) const = default;
    };
    using Areas = std::vector<Area>;

    /// At most this many parts are drawn apart in one frame; more are joined. Enough for a header's few twinkling
    /// stars and its sparkles each to be a small part of its own beside its drifting hills.
    static constexpr std::size_t kMostAreas = 16;
    /// Adds `area` to `areas`, which never overlap one another, and joins parts whose common rectangle draws few
    /// pixels that neither holds: drawing a part costs a pass over every draw that reaches it. A part that overlaps a
    /// much larger one is cut to what lies outside it, rather than making the larger one larger.
    static void AddArea(Areas& areas, const Area& area);

    using Test = Delegate<bool()>;
    using Hook = Delegate<void()>;
    /// Told of a change under a transform: true when it has taken note of the part of the screen the change can
    /// reach (then it marks that part itself, from a test, before the frame draws), false when it cannot tell.
    using Scope = Delegate<bool(Transform&)>;

    /// Something that is drawn has changed: the next frame draws, all of it.
    static void Mark() { s_Marked = true; }
    /// What lies under `transform` changed (its place, size or what it draws): the next frame draws, only the part
    /// that the scope knows for it when there is one, else all of it.
    static void Mark(Transform& transform);
    /// Something changed that shows only inside `area`: the next frame draws, at least that part.
    static void MarkArea(const Area& area);
    /// A slow loop will next change what is drawn at `clock` on the real (unscaled) clock: a host that paces frames
    /// which draw nothing more slowly runs a frame then. Asked and forgotten by the host once a frame.
    static void ChangeAt(double clock) {
        if (!s_NextChange || clock < *s_NextChange) s_NextChange = clock;
    }
    static std::optional<double> TakeNextChange() { return std::exchange(s_NextChange, std::nullopt); }

    /// A test asked once before each frame's cameras, true when what it watches changed since it was last asked (the
    /// frame then draws all of it; a test that knows where its change shows marks that area itself and answers false).
    /// Every test is asked in every such frame, so that each keeps up with what it has seen.
    static void AddTest(Test test);
    /// Hooks run just before a frame's cameras and just after them, only in frames that draw.
    static void AddDrawHooks(Hook before, Hook after);
    /// The one scope of marks under transforms; the UI's masks. None: every such mark draws the whole screen.
    static void SetScope(Scope scope);

    /// Asked by the frame loop before its cameras: true when a mark or a test says the frame draws. Forgets the marks.
    static bool Due();
    /// Told by the frame loop after each frame.
    static void Ran(bool drew);
    /// In a frame that draws, from Due to the end of the frame: the parts of the screen to draw again (apart from one
    /// another), or none when it is all of it.
    static const std::optional<Areas>& DueAreas() { return s_DueAreas; }

    /// Whether the last frame drew its cameras, and the parts of the screen it drew when not all of it.
    static bool LastFrameDrew() { return s_LastDrew; }
    static const std::optional<Areas>& LastFrameAreas() { return s_LastAreas; }
    /// The rectangle that holds all the parts the last frame drew, when it did not draw all of the screen.
    static std::optional<Area> LastFrameArea();
    /// Frames that drew, those of them that drew only a part of the screen, and frames that ran without drawing,
    /// since the start.
    static std::int64_t FramesDrawn() { return s_Drawn; }
    static std::int64_t FramesDrawnInPart() { return s_DrawnInPart; }
    static std::int64_t FramesSkipped() { return s_Skipped; }

    /// Runs the draw hooks; the frame loop's part.
    static void BeforeDraw();
    static void AfterDraw();

private:
    static inline bool s_Marked = true;
    static inline std::optional<Areas> s_Areas;
    static inline std::optional<Areas> s_DueAreas, s_LastAreas;
    static inline std::optional<double> s_NextChange;
    static inline bool s_LastDrew = false;
    static inline std::int64_t s_Drawn = 0, s_DrawnInPart = 0, s_Skipped = 0;
};

} // namespace engine
