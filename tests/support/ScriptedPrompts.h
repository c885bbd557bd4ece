// Prompts answered from a script: a test queues the answers, runs the flow, then
// checks every box and dialog that was shown, in order.
#pragma once

#include "Prompts.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompts : public Prompts {
public:
    // Queue the answer for the next box, file dialog, font dialog or own dialog.
    void answer(PromptAnswer answer) { m_answers.push_back(answer); }
    // The place of the button to choose in the next box of named buttons.
    void answerChoice(int button) { m_choiceAnswers.push_back(button); }
    void answerOpen(std::optional<QString> path) { m_openAnswers.push_back(std::move(path)); }
    void answerSave(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }
    // The filter the next save dialog reports chosen, by its place.
    void answerSaveFilter(int filter) { m_saveFilters.push_back(filter); }
    void answerFont(std::optional<QFont> font) { m_fontAnswers.push_back(std::move(font)); }
    // The handler fills the dialog's fields (it may call accept() or its OK slot
    // itself) and returns the result code the dialog ends with.
    void answerDialog(std::function<int(QDialog&)> handler)
    {
        m_dialogAnswers.push_back(std::move(handler));
    }
    // Runs once while the next box is up: what the user or another program does meanwhile.
    void whileAsking(std::function<void()> action) { m_whileAsking = std::move(action); }

    PromptAnswer message(const PromptMessage& message) override;
    int choose(const PromptChoice& choice) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QFont> chooseFont(const QFont& initial, QWidget* owner) override;
    int exec(QDialog& dialog) override;

    // Every box shown, in order.
    const std::vector<PromptMessage>& messages() const { return m_messages; }
    const std::vector<PromptChoice>& choices() const { return m_choices; }
    const std::vector<FileDialogRequest>& fileRequests() const { return m_fileRequests; }
    std::size_t fontRequests() const { return m_fontRequests; }
    std::size_t dialogsRun() const { return m_dialogsRun; }
    // Calls that found no scripted answer (they got Cancel), and answers never used.
    const QStringList& unexpected() const { return m_unexpected; }
    bool allAnswersUsed() const;
    void clear();

private:
    std::deque<PromptAnswer> m_answers;
    std::deque<int> m_choiceAnswers;
    std::vector<PromptChoice> m_choices;
    std::deque<std::optional<QString>> m_openAnswers;
    std::deque<std::optional<QString>> m_saveAnswers;
    std::deque<int> m_saveFilters;
    std::deque<std::optional<QFont>> m_fontAnswers;
    std::deque<std::function<int(QDialog&)>> m_dialogAnswers;
    std::function<void()> m_whileAsking;
    std::vector<PromptMessage> m_messages;
    std::vector<FileDialogRequest> m_fileRequests;
    std::size_t m_fontRequests = 0;
    std::size_t m_dialogsRun = 0;
    QStringList m_unexpected;
};
