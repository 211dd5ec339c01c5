#pragma once
// The program's boxes for an error that ended an action.

#include <QString>
#include <QtGlobal>
#include <exception>

namespace dalvo {

// "Error: ", the number (0 for an error without one), the separator and the description.
QString ErrorText(const std::exception& e, const QString& separator = QStringLiteral(": "));
// The error in an exclamation box under the program's title.
void TellError(const std::exception& e);
// The error that ended a save: number and description apart by a blank, critical, under the
// program's title and ":Error Saving".
void TellSaveError(const std::exception& e);

// The steps of a user's action that each go on past a failure (a window's opening reads): the
// action's first failure is told, so that a list left unread is never taken for one without rows;
// the steps after it, on the same server, are not told again.
class ToldSteps {
public:
    template <typename F> void run(F&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            tell(e);
        }
    }
    bool failed() const { return m_failed; }

private:
    void tell(const std::exception& e);
    bool m_failed = false;
};

// A read of rows that failed without a word of its own (the rows shown stay, which are not the ones
// asked for): the connection's error is told, once in the action. A box shown since `boxesBefore`
// (forms::messageBoxesShown() as the read began) has told it.
void TellFailedRead(quint64 boxesBefore);

} // namespace dalvo
