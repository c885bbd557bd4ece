/*
 * Turns the results of an ended search into changes of node names, note files and the text in the
 * editor. Replace first has PlanFor gather what there is to change, touching nothing, so that the
 * question and the message for no matches come before the first change. The plan is then carried
 * out in order: names, editor text, note files, and last the step for undoing and the reports. The
 * hits only say where to look: matches are counted again in the present contents, which may have
 * changed since the search.
 */
#include "find/NotebookReplacer.h"

#include "CodePage.h"
#include "LeftView.h"
#include "PlumaroDoc.h"
#include "PlumaroView.h"
#include "Prompts.h"
#include "find/FindBar.h"
#include "find/FindResults.h"
#include "find/FindWorker.h"
#include "find/NotebookFinder.h"
#include "find/TextReplace.h"

#include <QStringList>
#include <QTextCursor>
#include <unordered_map>
#include <unordered_set>

NotebookReplacer::NotebookReplacer(CPlumaroDoc& doc, CLeftView& tree, CPlumaroView& editor,
                                   FindBar& bar, NotebookFinder& finder, Prompts& prompts,
                                   QObject* parent)
    : QObject(parent), m_doc(doc), m_tree(tree), m_editor(editor), m_bar(bar), m_finder(finder),
      m_prompts(prompts), m_writing(doc, prompts)
{
    connect(&m_bar, &FindBar::replaceRequested, this, &NotebookReplacer::ReplaceRow);
    connect(&m_bar, &FindBar::replaceAllRequested, this, &NotebookReplacer::ReplaceAll);
    // Only the results of a search that ended are replaced: they are all there.
    connect(&m_bar, &FindBar::queryChanged, this, [this] { m_bar.setReplaceEnabled(false); });
    connect(&m_finder, &NotebookFinder::commandStateChanged, this,
            &NotebookReplacer::UpdateButtons);
    // A search that failed needs the same update as one that finished, since either way the worker
    // has stopped and the state set by queryChanged is out of date.
    connect(&m_finder.worker(), &FindWorker::finished, this, &NotebookReplacer::UpdateButtons);
    connect(&m_finder.worker(), &FindWorker::failed, this, &NotebookReplacer::UpdateButtons);
}

// A search still waiting on the finder's timer counts as not ended, so the buttons stay off
// between a keystroke and the search it starts.
void NotebookReplacer::UpdateButtons()
{
    m_bar.setReplaceEnabled(m_finder.searchEnded() && m_bar.results().anyGoable());
}

void NotebookReplacer::ReplaceRow(int row)
{
    const FindResults& results = m_bar.results();
    // With row -1 and the first result that can be gone to at 2, the loop passes 0 and 1, sets row
    // to 2 and stops, as row is no longer negative. If there is none, row stays -1 and the check
    // below drops the call.
    for (int first = 0; row < 0 && first < results.rowCount(); ++first)
        if (results.goable(first))
            row = first;
    if (row >= 0 && row < results.rowCount())
        Replace({row}, false);
}

void NotebookReplacer::ReplaceAll()
{
    std::vector<int> rows(static_cast<std::size_t>(m_bar.results().rowCount()));
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = static_cast<int>(row);
    // Rows that cannot be gone to are passed on too; PlanFor leaves them out.
    Replace(rows, true);
}

void NotebookReplacer::Replace(const std::vector<int>& rows, bool ask)
{
    // This check also guards the dereference of the pattern below and the one in PlanFor:
    // searchEnded() is true only while a pattern is set.
    if (!m_finder.searchEnded())
        return;
    const FindPattern pattern = *m_finder.pattern();
    const QString replacementText = m_bar.replacement();
    // Refused as the find bar refuses text the code page cannot hold.
    const std::optional<std::string> replacement = ToCodePageExactly(replacementText);
    if (!replacement) {
        m_bar.showMessage(tr("替换内容中有代码页不能表示的字符，不能替换。"));
        return;
    }
    Plan plan;
    PlanFor(rows, *replacement, plan);
    if (plan.Matches() == 0) {
        m_bar.showMessage(tr("没有可替换的匹配。"));
        return;
    }
    if (ask && !Agreed(plan))
        return;

    std::vector<CLeftView::NodeRename> renames;
    std::unordered_map<const CTreeNode*, std::size_t> nameMatches;
    for (NamePlan& name : plan.names) {
        nameMatches[name.node] = name.matches;
        renames.push_back({name.node, std::move(name.name)});
    }
    // Replacing in the notes too changes the text of the links to the renamed nodes as
    // well; a replace of the names alone leaves those links to follow, as a rename does.
    const bool namesAlone = m_bar.scope() == FindScope::Names;
    // The old paths must be taken before the renaming, because FullPath reads the names the nodes
    // hold at the time. Entry i of moved belongs to entry i of renames, which the loop filling in
    // the new paths relies on.
    std::vector<FullPathChange> moved;
    if (namesAlone)
        for (const CLeftView::NodeRename& rename : renames)
            moved.push_back({FullPath(*rename.node), {}});
    bool renamed = false;
    QStringList refused;
    // Starts from what was planned and is corrected by what really happens. With 3 matches in the
    // editor and 5 in names it is 8; a refused name holding 2 makes it 6, and written notes
    // holding 4 make it 10.
    std::size_t matches = plan.editedMatches + plan.nameMatches;
    for (const CTreeNode* node : m_tree.RenameAsOneChange(renames, renamed)) {
        refused << FromCodePage(FullPath(*node));
        matches -= nameMatches[node];
    }
    if (namesAlone && renamed) {
        for (std::size_t i = 0; i < moved.size(); ++i)
            moved[i].after = FullPath(*renames[i].node);
        // Whole paths are compared, not names: a refused node drops out if its path stayed the
        // same, but stays in if a node above it was renamed.
        std::erase_if(moved,
                      [](const FullPathChange& change) { return change.before == change.after; });
        m_tree.FollowRenamedLinks(std::move(moved), m_bar.window());
    }
    if (plan.editedMatches > 0)
        ReplaceInEditor(pattern, replacementText);

    RewritesWritten outcome;
    if (!plan.notes.empty()) {
        auto progress = std::make_shared<WorkProgress>();
        progress->SetTotal(plan.notes.size());
        // The work fills outcome through a reference and takes the notes out of the plan, so the
        // steps below depend on RunBeside returning only when the work is done.
        m_writing.RunBeside(tr("替换"), progress, [&] {
            outcome = WriteRewrites(m_doc.Storage(), std::move(plan.notes), progress.get());
        });
    }
    std::vector<std::string> written;
    for (const NoteRewrite& note : outcome.written) {
        // The file names are copied here because the rewrites themselves are moved into the shared
        // list further down.
        written.push_back(note.file);
        // Only notes that were written count, by the matches in their old bytes; those that failed
        // add nothing to the total.
        matches += pattern.CountIn(note.before).matches;
    }
    m_writing.ShowAgainIfWritten(written);
    if (!outcome.written.empty()) {
        auto notes = std::make_shared<const std::vector<NoteRewrite>>(std::move(outcome.written));
        m_tree.AlongWithReplace(
            m_writing.UndoAlong(
                notes,
                {tr("还原替换"),
                 tr("以下节点文件无法写入，或在替换后又被改变，其中的替换没有还原：\n%1"),
                 tr("替换")},
                m_bar.window()),
            renamed);
    }
    // Files that could not be read while planning and files that could not be written are told in
    // one box.
    std::vector<std::string> notReplaced = std::move(plan.unreadable);
    notReplaced.insert(notReplaced.end(), outcome.notWritten.begin(), outcome.notWritten.end());
    m_writing.TellFiles(tr("以下节点文件无法读取或写入，其中的匹配没有替换：\n%1"), tr("替换"),
                        notReplaced, m_bar.window());
    if (!refused.isEmpty())
        m_prompts.message(
            PromptMessage{tr("以下节点的新名称与别的节点冲突，或不能作为节点名称，没有改名：\n%1")
                              .arg(refused.join(u'\n')),
                          tr("替换"), PromptButtons::Ok, PromptIcon::Warning, m_bar.window()});
    emit message(tr("已替换 %1 处匹配。").arg(matches));
    // The results show what is left to replace.
    m_finder.searchAgain();
}

// Fills the plan in two passes: the rows are sorted into names, the edited note and files to read,
// then the files are read and rewritten in memory beside the window. Nothing is changed yet, so a
// refusal in Agreed leaves the notebook as it was.
void NotebookReplacer::PlanFor(const std::vector<int>& rows, const std::string& replacement,
                               Plan& plan)
{
    const FindPattern& pattern = *m_finder.pattern();
    const FindScope scope = m_bar.scope();
    const FindResults& results = m_bar.results();
    const CTreeNode* current = m_doc.m_pCurrent;
    // The note being edited is changed in the editor, as the find bar searched it there.
    const bool editing =
        m_doc.m_bNoteModified && current && !current->m_strFile.empty() && m_doc.Editor();
    std::vector<std::string> files;
    std::unordered_set<std::string> seen; // a note two nodes share is replaced once
    // Nodes not in the tree are listed but cannot be gone to, nor are they replaced.
    for (const int row : rows) {
        if (!results.goable(row))
            continue;
        const FindHit& hit = results.hit(row);
        CTreeNode* node = m_tree.NodeOfItem(hit.item);
        if (!node)
            continue;
        // Names and notes are planned apart, so one row can add to both. The scope decides which
        // half of a hit counts.
        if (scope != FindScope::Notes && hit.nameMatches > 0) {
            ReplacedText name = ReplaceMatches(pattern, node->m_strName, replacement);
            if (name.matches > 0) {
                plan.nameMatches += name.matches;
                plan.names.push_back({node, std::move(name.text), name.matches});
            }
        }
        // The insertion into seen comes last, so a file is marked only by a row that really asks
        // for its text.
        if (scope == FindScope::Names || hit.noteMatches == 0 || node->m_strFile.empty() ||
            !seen.insert(node->m_strFile.str()).second)
            continue;
        // The modified note is only counted here, since its file lacks the unsaved text. A shown
        // note without changes goes the way of the other files and is shown again after writing.
        // Plain assignment is enough, as seen lets each file through once.
        if (editing && node->m_strFile == current->m_strFile)
            plan.editedMatches = MatchesInEditor(pattern);
        else
            files.push_back(node->m_strFile.str());
    }
    if (files.empty())
        return;
    auto progress = std::make_shared<WorkProgress>();
    progress->SetTotal(files.size());
    const NoteStorage& storage = m_doc.Storage();
    m_writing.RunBeside(tr("替换"), progress, [&] {
        for (std::string& file : files) {
            // Counted before the read, so that unreadable files and files without matches move the
            // progress on as well.
            progress->Advance();
            std::string bytes;
            try {
                bytes = storage.Read(file);
            } catch (const FileError&) {
                plan.unreadable.push_back(std::move(file));
                continue;
            }
            ReplacedText replaced = ReplaceMatches(pattern, bytes, replacement);
            if (replaced.matches == 0)
                continue;
            plan.noteMatches += replaced.matches;
            // The old bytes are kept beside the new ones: Replace counts the matches from them,
            // and they go along into the undo step.
            plan.notes.push_back({std::move(file), std::move(bytes), std::move(replaced.text)});
        }
    });
}

// The edited note counts as one more note. With 3 files holding 7 matches and 2 matches in the
// editor, the question speaks of 4 notes and 9 matches. Both kinds cannot be zero here, because
// Replace has returned by then.
bool NotebookReplacer::Agreed(const Plan& plan)
{
    QString question;
    if (plan.nameMatches == 0)
        question = tr("有 %1 个节点文件中的 %2 处匹配，是否全部替换？")
                       .arg(plan.Notes())
                       .arg(plan.noteMatches + plan.editedMatches);
    else if (plan.Notes() == 0)
        question = tr("有 %1 个节点名称中的 %2 处匹配，是否全部替换？")
                       .arg(plan.names.size())
                       .arg(plan.nameMatches);
    else
        question =
            tr("有 %1 个节点文件中的 %2 处匹配和 %3 个节点名称中的 %4 处匹配，是否全部替换？")
                .arg(plan.Notes())
                .arg(plan.noteMatches + plan.editedMatches)
                .arg(plan.names.size())
                .arg(plan.nameMatches);
    return m_prompts.message(PromptMessage{question, tr("全部替换"), PromptButtons::YesNo,
                                           PromptIcon::Question, m_bar.window()}) ==
           PromptAnswer::Yes;
}

// Reads the text with the same line ends as ReplaceInEditor, so that the number planned is the
// number replaced.
std::size_t NotebookReplacer::MatchesInEditor(const FindPattern& pattern) const
{
    return pattern.CountIn(m_editor.ReadAll("\n")).matches;
}

void NotebookReplacer::ReplaceInEditor(const FindPattern& pattern, const QString& replacement)
{
    // The matches are found in the text as the editor holds it, their places turned into
    // the editor's characters piece by piece (a line break is one), and replaced from the
    // last on, so that each place still holds when its turn comes.
    const std::string bytes = m_editor.ReadAll("\n");
    const std::string_view text = bytes;
    const std::size_t needle = pattern.Needle().size();
    std::vector<std::pair<int, int>> places; // start, length in characters
    qsizetype characters = 0;
    std::size_t from = 0;
    for (std::size_t at = pattern.Next(text); at != FindPattern::npos;
         at = pattern.Next(text, from)) {
        // Only the gap since the last match is converted, and characters carries the sum. In "ab",
        // a line break, "ab" with the needle "ab", the first place is 0 with length 2; the gap
        // adds 1, so the second starts at 3.
        characters += NoteTextFromBytes(text.substr(from, at - from)).size();
        const qsizetype length = NoteTextFromBytes(text.substr(at, needle)).size();
        places.emplace_back(static_cast<int>(characters), static_cast<int>(length));
        characters += length;
        from = at + needle;
    }
    QTextCursor cursor(m_editor.document());
    // The edit block joins all the replacements into one undo step of the editor.
    cursor.beginEditBlock();
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        cursor.setPosition(place->first);
        cursor.setPosition(place->first + place->second, QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
}
