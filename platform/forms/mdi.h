#pragma once
// Multi-document main windows: child forms, the active child, verbs called by name, the
// hourglass pointer and letting pending window events run.
//
// A verb is a public slot or Q_INVOKABLE method without arguments on the child form
// ("tbSave", "tbDelete", "tbFormOpen", "tbRefresh", "tbLogDump"); a child that lacks it, or
// whose verb throws, is passed over, as the main window's toolbar expects.

#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QString>
#include <QStringList>

class QMdiSubWindow;

namespace forms {

// A main window whose centre is the area holding the child forms. Alt and a letter typed in a
// child opens the menu bar's menu of that letter, else presses the child's button of that letter
// nearest the focus. Ctrl+F4 closes the child in front, Alt+F4 the main window.
class MdiWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiWindow(QWidget* parent = nullptr);
    QMdiArea* area() const { return m_area; }
    // Shows a form as a child window (the area takes ownership); maximised when asked, unless
    // it is of one size (keepOneSize).
    QMdiSubWindow* addChild(QWidget* form, bool maximised = false);

private:
    QMdiArea* m_area;
};

// Whether the form keeps one size: its least and greatest are the same.
bool oneSize(const QWidget* form);
// The frame of a form of one size, before it is first shown: it has no maximise button and fits
// round the form, and however it is activated (opened, from a Window menu, by Ctrl+Tab) it
// stands at its size over a maximised child, which stays maximised. Nothing for another form.
void keepOneSize(QMdiSubWindow* frame);

// The forms inside the area's child windows, in creation order.
QList<QWidget*> childForms(const QMdiArea* area);
// The form of the active child window, or null.
QWidget* activeChild(const QMdiArea* area);
// The loaded child form with this objectName, or null.
QWidget* findChildForm(const QMdiArea* area, const QString& name);
// Captions of the child windows, for a Window menu.
QStringList windowList(const QMdiArea* area);

// Calls a verb on one form; false when the form is null or lacks it. An error the verb raises
// reaches the caller.
bool callVerb(QObject* form, const char* verb);
// On the active child; false when there is none or it lacks the verb.
bool callVerbOnActive(const QMdiArea* area, const char* verb);
// On every loaded child form but those named in except; answers how many ran it. A window whose
// verb raises does not keep it from the others: the first error is raised once all have run.
int callVerbOnAll(const QMdiArea* area, const char* verb, const QStringList& except = {});

// Lets pending window events run (paints, queued calls, timers that are due).
void doEvents();

// The hourglass pointer: on while an Hourglass lives. setHourglass(false) puts back the
// normal pointer at once, however many were turned on, as a window that ends a long task
// with "pointer back to normal" expects.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};
void setHourglass(bool on);
bool hourglassShown();

} // namespace forms
