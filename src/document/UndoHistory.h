#pragma once
// The undo history of the open image. A step keeps the whole state of the CCAR before an
// operation, so no operation needs an inverse of its own: undoing puts the old state back. The
// raw banks and the files' bytes are shared buffers (SharedBytes): a step holds its own copy of
// the directory only, and the bytes of what it changed, so a hundred steps that each change one
// file of a full image cost little more than the image itself.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "image/CAR.h"

// Everything of a CCAR that an operation may change: raw banks, layout, kernel counts, the
// directory header and the files with their data, in list order.
struct CarSnapshot {
  SharedBytes image;
  std::vector<CCARFile> files;
  CCARFile header;
  std::uint16_t kernelFree0 = 0;
  std::uint16_t kernelFree3 = 0;
  LayoutType type = LayoutType::Type0;
  std::uint8_t lastBank = 0;

  static CarSnapshot Of(const CCAR& car);
  // Replaces the whole state of `car`; its message sink stays.
  void RestoreInto(CCAR& car) const;
  // What the snapshot holds in memory besides its buffers, roughly: the entries and their names.
  std::size_t OwnBytes() const;
  // Calls `visit` with every buffer the snapshot holds: the raw banks and each file's bytes.
  template <class Visit>
  void ForEachBuffer(Visit visit) const {
    visit(image);
    for (const CCARFile& file : files) visit(file.data);
  }
  // Whether `car` is in exactly this state (order of the files included).
  bool Matches(const CCAR& car) const;
};

class UndoHistory {
 public:
  // The bounds of the history: at most this many undo steps, and together no more memory than
  // kMaxBytes, a buffer that several steps share counted once. The oldest steps go first.
  static constexpr std::size_t kMaxSteps = 100;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  // Forgets every step; the current state counts as the saved one (an open or a new image).
  void Clear();
  // Brackets one operation. Nested brackets make one step; the outermost End makes it, and
  // only when the image differs from what it was at Begin.
  void Begin(const CCAR& car);
  bool End(const CCAR& car);
  bool InStep() const { return m_depth > 0; }

  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  // Put the state before the last step back (or the one undone last); false when there is none.
  bool Undo(CCAR& car);
  bool Redo(CCAR& car);

  // The current state of `car` is what the file on disk holds now. A save inside a step (the
  // save question of Copy to a new image) starts the step again from the saved state, so that
  // undoing the step comes back to what was saved.
  void MarkSaved(const CCAR& car);
  // No state is the saved one any more: the document no longer stands for that file.
  void ForgetSaved() { m_saved = 0; }
  bool AtSavedState() const { return m_saved == m_current; }

  std::size_t UndoCount() const { return m_undo.size(); }
  std::size_t RedoCount() const { return m_redo.size(); }
  std::size_t BytesHeld() const { return m_bytes; }

 private:
  struct Step {
    CarSnapshot state;
    std::uint64_t id;   // which state this is, to recognise the saved one
  };

  // What the steps hold: the buffers counted once each, with how many holders they have.
  void Hold(const CarSnapshot& state);
  void Release(const CarSnapshot& state);

  void Push(std::deque<Step>& stack, Step step);
  Step Pop(std::deque<Step>& stack);
  void DropOldest();
  bool MoveBetween(std::deque<Step>& from, std::deque<Step>& to, CCAR& car);

  std::deque<Step> m_undo;   // oldest first
  std::deque<Step> m_redo;   // oldest first; the next redo is at the back
  std::size_t m_bytes = 0;   // the steps' own bytes and each buffer they hold, once
  struct Holding {
    std::size_t holders = 0;
    std::size_t size = 0;
  };
  std::unordered_map<const void*, Holding> m_buffers;
  std::optional<CarSnapshot> m_before;   // the state at the outermost Begin
  int m_depth = 0;
  std::uint64_t m_current = 0;
  std::uint64_t m_saved = 0;
  std::uint64_t m_nextId = 1;   // 0 is never a state's id
};
