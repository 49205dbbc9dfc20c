// The per-file commands of the file list. Each is disabled until it is built; the menus, the
// toolbar and the accelerators already issue them.
#include "view/KRVImageView.h"

void CKRVImageView::OnMoveToTop() {}
bool CKRVImageView::CanMoveToTop() const { return false; }
void CKRVImageView::OnRemove() {}
bool CKRVImageView::CanRemove() const { return false; }
void CKRVImageView::OnProperties() {}
bool CKRVImageView::CanProperties() const { return false; }
void CKRVImageView::OnChangeBank() {}
bool CKRVImageView::CanChangeBank() const { return false; }
void CKRVImageView::OnExtract() {}
bool CKRVImageView::CanExtract() const { return false; }
void CKRVImageView::OnEditText() {}
bool CKRVImageView::CanEditText() const { return false; }
void CKRVImageView::OnSortByName() {}
void CKRVImageView::OnSortBySize() {}
void CKRVImageView::OnSortByBank() {}
bool CKRVImageView::CanSort() const { return false; }
void CKRVImageView::OnContextMenu(const QPoint&) {}
void CKRVImageView::OnDropFiles(const std::vector<std::string>&) {}
