// A tree version put back while other notes link to the nodes it names otherwise: one
// question for every link, and on Yes each link rewritten once, to where its node went;
// undone and redone with the restore, and a note that cannot be written named.
#include "app/history/HistoryDialogFixture.h"
#include "reliability/Faults.h"

#include <QDir>
#include <QFile>

Q_DECLARE_METATYPE(PromptAnswer)

class RestoreLinksTest : public QObject {
    Q_OBJECT

private slots:
    void oneQuestionForTheWholeRestore_data();
    void oneQuestionForTheWholeRestore();
    void aNoteThatCannotBeWrittenIsNamed();
};

namespace {

// A and B swap names with their children; R becomes S, d below it follows, and c goes
// to the top. L and M link to them.
const std::string kNow = "\tA\tNoteDAT/A.dat\r\n/A\ta1\tNoteDAT/A1.dat\r\n"
                         "\tB\tNoteDAT/B.dat\r\n/B\tb1\tNoteDAT/B1.dat\r\n"
                         "\tR\tNoteDAT/R.dat\r\n/R\tc\tNoteDAT/RC.dat\r\n/R\td\tNoteDAT/RD.dat\r\n"
                         "\tL\tNoteDAT/L.dat\r\n\tM\tro/M.dat\r\n";
const std::string kVersion = "\tB\tNoteDAT/A.dat\r\n/B\ta1\tNoteDAT/A1.dat\r\n"
                             "\tA\tNoteDAT/B.dat\r\n/A\tb1\tNoteDAT/B1.dat\r\n"
                             "\tS\tNoteDAT/R.dat\r\n/S\td\tNoteDAT/RD.dat\r\n"
                             "\tc\tNoteDAT/RC.dat\r\n\tL\tNoteDAT/L.dat\r\n\tM\tro/M.dat\r\n";
const QString kTreeNow = QStringLiteral("A\n  a1\nB\n  b1\nR\n  c\n  d\nL\nM\n");
const QString kTreeRestored = QStringLiteral("B\n  a1\nA\n  b1\nS\n  d\nc\nL\nM\n");

const std::string kNoteL = "[[/A]] [[/A/a1]] [[/B]] [[/B/b1]]\r\n"
                           "[[/R/d/x]] [[/R/c]] [[/R]] `[[/A]]` [[/L]]\r\n";
const std::string kFollowedL = "[[/B]] [[/B/a1]] [[/A]] [[/A/b1]]\r\n"
                               "[[/S/d/x]] [[/c]] [[/S]] `[[/A]]` [[/L]]\r\n";
const std::string kNoteM = "see [[/B]]";
const std::string kFollowedM = "see [[/A]]";

class RestoreFixture : public ProgramFixture {
public:
    bool open()
    {
        folder().writeNote("NoteDAT/L.dat", kNoteL);
        QDir().mkpath(folder().home() + QStringLiteral("ro"));
        folder().writeNote("ro/M.dat", kNoteM);
        const QString index = writeIndex(QStringLiteral("notes.nid"), kNow);
        Keep(index, kVersion, 10);
        return start({QStringLiteral("notes.nid")});
    }
    void restore()
    {
        prompts().answerDialog([](QDialog& dialog) {
            Button(dialog, QStringLiteral("恢复(&R)"))->click();
            return dialog.result();
        });
        trigger(ID_FILE_HISTORY);
    }
    void checkQuestion()
    {
        QVERIFY(!prompts().messages().empty());
        CompareBox(prompts().messages().front(),
                   QStringLiteral("有 2 个节点文件中的 8 处链接指向此节点，是否更新这些链接？"),
                   QStringLiteral("更新链接"), PromptButtons::YesNo, PromptIcon::Question, &tree());
    }
    void checkNotes(const std::string& noteL, const std::string& noteM)
    {
        QCOMPARE(folder().readNote("NoteDAT/L.dat"), noteL);
        QCOMPARE(folder().readNote("ro/M.dat"), noteM);
    }
};

} // namespace

void RestoreLinksTest::oneQuestionForTheWholeRestore_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<std::string>("noteL");
    QTest::addColumn<std::string>("noteM");
    QTest::newRow("nominal: Yes takes each link once to where its node went")
        << PromptAnswer::Yes << kFollowedL << kFollowedM;
    QTest::newRow("nominal: No leaves the notes alone") << PromptAnswer::No << kNoteL << kNoteM;
}

void RestoreLinksTest::oneQuestionForTheWholeRestore()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(std::string, noteL);
    QFETCH(std::string, noteM);
    RestoreFixture f;
    QVERIFY(f.open());
    f.prompts().answer(answer);
    f.restore();
    QCOMPARE(ShownTree(f), kTreeRestored);
    f.checkQuestion();
    QCOMPARE(f.prompts().messages().size(), 1u);
    f.checkNotes(noteL, noteM);

    // The restore and the links are one step.
    f.frame().SetActivePane(&f.tree());
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(ShownTree(f), kTreeNow);
    f.checkNotes(kNoteL, kNoteM);
    f.trigger(ID_EDIT_REDO);
    QCOMPARE(ShownTree(f), kTreeRestored);
    f.checkNotes(noteL, noteM);
    QCOMPARE(f.prompts().messages().size(), 1u);
    QVERIFY(f.prompts().allAnswersUsed());
    QVERIFY(f.prompts().unexpected().isEmpty());
}

void RestoreLinksTest::aNoteThatCannotBeWrittenIsNamed()
{
    QVERIFY(DropPermissionOverride());
    RestoreFixture f;
    QVERIFY(f.open());
    const QString readOnly = f.folder().home() + QStringLiteral("ro");
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    f.prompts().answer(PromptAnswer::Yes);
    f.restore();
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    f.checkQuestion();
    QCOMPARE(f.prompts().messages().size(), 2u);
    CompareBox(f.prompts().messages().back(),
               QStringLiteral("以下节点文件无法写入，其中的链接没有更新：\nro/M.dat"),
               QStringLiteral("更新链接"), PromptButtons::Ok, PromptIcon::Warning, &f.tree());
    f.checkNotes(kFollowedL, kNoteM);

    // Undo puts back what was written, and nothing is said of the note that was not.
    f.frame().SetActivePane(&f.tree());
    f.trigger(ID_EDIT_UNDO);
    QCOMPARE(ShownTree(f), kTreeNow);
    f.checkNotes(kNoteL, kNoteM);
    QCOMPARE(f.prompts().messages().size(), 2u);
    QVERIFY(f.prompts().allAnswersUsed());
}

QTEST_MAIN(RestoreLinksTest)
#include "RestoreLinksTest.moc"
