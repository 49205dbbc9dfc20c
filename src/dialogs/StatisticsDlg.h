#pragma once
// The ROM information dialog ("ROM Information"): the summary of the open image on its
// "Summary" tab. It reads the document once and changes nothing.
class CKRVImageDoc;
class QDialog;
class QWidget;

// The dialog, filled and ready to run (tests look at it without running it).
QDialog* CreateStatisticsDialog(QWidget* parent, const CKRVImageDoc& doc);
void RunStatisticsDialog(QWidget* parent, const CKRVImageDoc& doc);
