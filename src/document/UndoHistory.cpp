#include "document/UndoHistory.h"

#include <tuple>

namespace {
// Matches sees only the fields listed here: a change to any other field of a file would make no
// undo step.
auto EntryFields(const CCARFile& file) {
  return std::tie(file.status, file.name, file.offset, file.size, file.bank, file.date, file.time, file.data);
}
bool SameEntry(const CCARFile& a, const CCARFile& b) { return EntryFields(a) == EntryFields(b); }
}  // namespace

CarSnapshot CarSnapshot::Of(const CCAR& car) {
  CarSnapshot snapshot;
  snapshot.image = car.ImageBuffer();
  snapshot.files.reserve(car.Files().size());
  for (const CCARFile& file : car.Files()) snapshot.files.push_back(file);
  snapshot.header = car.Header();
  snapshot.kernelFree0 = car.kernelFree0;
  snapshot.kernelFree3 = car.kernelFree3;
  snapshot.type = car.GetType();
  snapshot.lastBank = car.GetLastBankSetting();
  return snapshot;
}

void CarSnapshot::RestoreInto(CCAR& car) const {
  car.SetImage(image);
  car.RemoveAllFiles();
  for (const CCARFile& file : files) car.AppendFile(std::make_unique<CCARFile>(file));
  car.SetHeader(header);
  car.kernelFree0 = kernelFree0;
  car.kernelFree3 = kernelFree3;
  car.SetType(type, true);
  car.SetLastBank(lastBank);
}

std::size_t CarSnapshot::OwnBytes() const {
  std::size_t bytes = sizeof(CarSnapshot) + files.capacity() * sizeof(CCARFile);
  for (const CCARFile& file : files) bytes += file.name.capacity();
  return bytes;
}

bool CarSnapshot::Matches(const CCAR& car) const {
  if (type != car.GetType() || lastBank != car.GetLastBankSetting() || kernelFree0 != car.kernelFree0 ||
      kernelFree3 != car.kernelFree3 || !SameEntry(header, car.Header()) || files.size() != car.Files().size() ||
      !(image == car.ImageBuffer())) {
    return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!SameEntry(files[i], car.Files()[i])) return false;
  }
  return true;
}

void UndoHistory::Clear() {
  m_undo.clear();
  m_redo.clear();
  m_bytes = 0;
  m_buffers.clear();
  m_before.reset();
  m_depth = 0;
  m_current = m_nextId++;
  m_saved = m_current;
}

void UndoHistory::MarkSaved(const CCAR& car) {
  m_saved = m_current;
  if (m_depth > 0) m_before = CarSnapshot::Of(car);
}

void UndoHistory::Begin(const CCAR& car) {
  if (m_depth++ == 0) m_before = CarSnapshot::Of(car);
}

bool UndoHistory::End(const CCAR& car) {
  if (m_depth == 0 || --m_depth > 0) return false;
  CarSnapshot before = std::move(*m_before);
  m_before.reset();
  if (before.Matches(car)) return false;
  // A new change makes the undone states unreachable.
  while (!m_redo.empty()) Pop(m_redo);
  // With the saved state at id 1, the first change stores id 1 in the step and makes 2 current;
  // undoing it brings 1 back, and AtSavedState is true again.
  Push(m_undo, Step{std::move(before), m_current});
  m_current = m_nextId++;
  DropOldest();
  return true;
}

// Undo and redo are the same move in opposite directions: the newest state of one stack is
// restored, and the state it replaces goes onto the other.
bool UndoHistory::MoveBetween(std::deque<Step>& from, std::deque<Step>& to, CCAR& car) {
  if (from.empty()) return false;
  Step step = Pop(from);
  // The current state must be copied before RestoreInto overwrites it.
  Push(to, Step{CarSnapshot::Of(car), m_current});
  step.state.RestoreInto(car);
  m_current = step.id;
  return true;
}

bool UndoHistory::Undo(CCAR& car) { return MoveBetween(m_undo, m_redo, car); }

bool UndoHistory::Redo(CCAR& car) {
  if (!MoveBetween(m_redo, m_undo, car)) return false;
  DropOldest();
  return true;
}

void UndoHistory::Hold(const CarSnapshot& state) {
  m_bytes += state.OwnBytes();
  state.ForEachBuffer([this](const SharedBytes& bytes) {
    if (bytes.Buffer() == nullptr) return;
    Holding& holding = m_buffers[bytes.Buffer()];
    if (holding.holders++ == 0) {
      holding.size = bytes.size();
      m_bytes += holding.size;
    }
  });
}

void UndoHistory::Release(const CarSnapshot& state) {
  m_bytes -= state.OwnBytes();
  state.ForEachBuffer([this](const SharedBytes& bytes) {
    if (bytes.Buffer() == nullptr) return;
    const auto it = m_buffers.find(bytes.Buffer());
    if (--it->second.holders > 0) return;
    m_bytes -= it->second.size;
    m_buffers.erase(it);
  });
}

void UndoHistory::Push(std::deque<Step>& stack, Step step) {
  Hold(step.state);
  stack.push_back(std::move(step));
}

UndoHistory::Step UndoHistory::Pop(std::deque<Step>& stack) {
  Step step = std::move(stack.back());
  stack.pop_back();
  Release(step.state);
  return step;
}

void UndoHistory::DropOldest() {
  // The redo side never holds more than the undo side once did, so dropping from the oldest
  // undo steps is enough to keep both within the bounds.
  while (!m_undo.empty() && (m_undo.size() > kMaxSteps || m_bytes > kMaxBytes)) {
    Release(m_undo.front().state);
    m_undo.pop_front();
  }
}
