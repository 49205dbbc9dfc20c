// Undo and redo of the editor's operations over the document's history.
#include "document/KRVImageDoc.h"

CKRVImageDoc::HistoryStep::HistoryStep(CKRVImageDoc& doc) : m_doc(doc) { m_doc.m_history.Begin(m_doc.m_car); }

// Also when the operation ends by an exception: whatever it changed before can be undone.
// A sort held back by a run of insertions is made first: the step records the list as shown.
CKRVImageDoc::HistoryStep::~HistoryStep() {
  m_doc.CompleteHeldChanges();
  m_doc.m_history.End(m_doc.m_car);
  if (!m_doc.m_history.InStep()) m_doc.HistoryChanged();
}

void CKRVImageDoc::OnEditUndo() {
  if (m_history.Undo(m_car)) AfterHistoryMove();
}

void CKRVImageDoc::OnEditRedo() {
  if (m_history.Redo(m_car)) AfterHistoryMove();
}

void CKRVImageDoc::AfterHistoryMove() {
  SetModifiedFlag(!m_history.AtSavedState());
  UpdateAllViews();
  HistoryChanged();
}
