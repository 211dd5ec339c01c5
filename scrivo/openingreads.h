#pragma once
// The reads a window makes as it opens: its lists and what the time-recording program passed.
// A read that fails is told once (by the action that ran it) and leaves its list showing that it
// could not be read, never empty as if there were no rows; the user's next press or list key in
// the window reads it again before the press goes on.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QWidget;

namespace scrivo {

class OpeningReads : public QObject {
public:
    explicit OpeningReads(QWidget* window);
    ~OpeningReads() override;

    // A read, in the order of reading, and the list it fills (null for none).
    void add(std::function<void()> read, QComboBox* list = nullptr);
    // Runs each read not yet done, in order; the first that fails raises its error, after
    // marking its list and the lists after it as not read.
    void read();
    bool done() const;

    // What a list that could not be read shows.
    static QString unreadText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Read {
        std::function<void()> read;
        QPointer<QComboBox> list;
        bool done = false;
    };
    void showUnread(Read& r, bool unread);
    void watch(bool on);
    QWidget* m_window;
    std::vector<Read> m_reads;
    bool m_watching = false;
    bool m_reading = false;
};

} // namespace scrivo
