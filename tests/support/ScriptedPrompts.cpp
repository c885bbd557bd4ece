/*
 * Answers each question a flow asks from queues filled beforehand, so that nothing waits for a
 * user. A call first records or counts what was asked, the two kinds of box then run the one-shot
 * action, and the oldest answer of the call's own kind is taken. With none queued, the call is
 * noted as unexpected and gets a dismissal, so that the flow can go on to its end.
 */
#include "ScriptedPrompts.h"

#include <QDialog>
#include <utility>

namespace {
// Moves the first queued answer into out; false when none is queued.
template <typename T> bool Take(std::deque<T>& queue, T& out)
{
    if (queue.empty())
        return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}
} // namespace

PromptAnswer ScriptedPrompts::message(const PromptMessage& message)
{
    m_messages.push_back(message);
    // The member is emptied before the action runs, so a box the action brings up does not run it
    // again. Answers are looked for only afterwards, so the action may still queue the one for
    // this box.
    if (m_whileAsking)
        std::exchange(m_whileAsking, nullptr)();
    PromptAnswer answer{};
    if (Take(m_answers, answer))
        return answer;
    m_unexpected << QStringLiteral("message: ") + message.text;
    return message.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

int ScriptedPrompts::choose(const PromptChoice& choice)
{
    m_choices.push_back(choice);
    if (m_whileAsking)
        std::exchange(m_whileAsking, nullptr)();
    int answer = 0;
    if (Take(m_choiceAnswers, answer))
        return answer;
    m_unexpected << QStringLiteral("choice: ") + choice.text;
    return choice.escapeButton;
}

std::optional<QString> ScriptedPrompts::openFileName(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    std::optional<QString> answer;
    if (Take(m_openAnswers, answer))
        return answer;
    m_unexpected << QStringLiteral("open dialog: ") + request.caption;
    return std::nullopt;
}

std::optional<QString> ScriptedPrompts::saveFileName(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    int filter = -1;
    // A queued filter is used up even when the request has no place to report it; with none
    // queued, the request's own filter stays as it was.
    if (Take(m_saveFilters, filter) && request.chosenFilter)
        *request.chosenFilter = filter;
    std::optional<QString> answer;
    if (Take(m_saveAnswers, answer))
        return answer;
    m_unexpected << QStringLiteral("save dialog: ") + request.caption;
    return std::nullopt;
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont&, QWidget*)
{
    ++m_fontRequests;
    std::optional<QFont> answer;
    if (Take(m_fontAnswers, answer))
        return answer;
    m_unexpected << QStringLiteral("font dialog");
    return std::nullopt;
}

int ScriptedPrompts::exec(QDialog& dialog)
{
    ++m_dialogsRun;
    std::function<int(QDialog&)> handler;
    if (!Take(m_dialogAnswers, handler)) {
        m_unexpected << QStringLiteral("dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    // The handler has already left its queue, so a dialog it opens in turn gets the next one.
    return handler(dialog);
}

bool ScriptedPrompts::allAnswersUsed() const
{
    // An action that no box has set off counts as unused too.
    return m_answers.empty() && m_choiceAnswers.empty() && m_openAnswers.empty() &&
           m_saveAnswers.empty() && m_saveFilters.empty() && m_fontAnswers.empty() &&
           m_dialogAnswers.empty() && !m_whileAsking;
}

void ScriptedPrompts::clear()
{
    *this = ScriptedPrompts();
}
