// The preview's pictures: only files inside the home folder are read, in the background
// behind a placeholder, huge ones scaled, and what is no picture becomes a placeholder.
#include "markdown/PreviewPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Tests PreviewPictures on real files in a temporary folder, which init fills before each test and
// each data row. Showing a picture takes two steps: SourceOf turns the destination written in a
// note into a source or refuses it, and Picture answers at once with an image, which is a
// placeholder while the file is being read. Once pictureRead has named the source, asking Picture
// again gives the result, and Settled runs through this for the tests. The folder lasts as long as
// the test object, so files made by one test are still there for the next.
class PreviewPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pictureIsReadInTheBackgroundOnce();
    void onlyPicturesInsideTheHomeFolderAreShown_data();
    void onlyPicturesInsideTheHomeFolderAreShown();
    void hugePictureIsReadScaled();
    void placeholderSaysWhy();

private:
    // The path is in the encoding of file names and ends in a slash, like the home folder's name
    // in homePath.
    std::string home() const { return QFile::encodeName(m_dir.path() + "/home/").toStdString(); }
    QString homePath(const QString& name) const { return m_dir.path() + "/home/" + name; }

    QTemporaryDir m_dir;
};

namespace {

// The source escapes the destination, which may be escaped itself.
QImage ReadingPlaceholder(const QString& source)
{
    // Two rounds of decoding give the name the placeholder shows: %2569n.png becomes %69n.png and
    // then in.png. section keeps what follows the last slash.
    const QString destination = QUrl::fromPercentEncoding(source.toLatin1());
    return PicturePlaceholder(QStringLiteral("正在读取图片：") +
                              QUrl::fromPercentEncoding(destination.toUtf8()).section(u'/', -1));
}

// The picture once any reading it needs is done.
QImage Settled(PreviewPictures& pictures, const std::string& home, const QString& source)
{
    // The spy must exist before Picture is called, as that call may start the reading. An image
    // other than the reading placeholder is already the answer, and no signal is waited for. A
    // timeout or a signal for another source gives a null image, which the callers' checks do not
    // accept.
    QSignalSpy read(&pictures, &PreviewPictures::pictureRead);
    const QImage first = pictures.Picture(home, source);
    if (first != ReadingPlaceholder(source))
        return first;
    if (!read.wait(5000))
        return {};
    if (read.constFirst().constFirst().toString() != source)
        return {};
    return pictures.Picture(home, source);
}

} // namespace

void PreviewPicturesTest::init()
{
    QDir().mkpath(homePath("NoteDAT/images"));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(homePath("NoteDAT/images/in.png")));
    QVERIFY(picture.save(m_dir.path() + "/outside.png"));
    // link() does not overwrite, so from the second test on it returns false and the link made
    // first stays in place.
    QFile::link(m_dir.path() + "/outside.png", homePath("NoteDAT/images/link.png"));
}

void PreviewPicturesTest::pictureIsReadInTheBackgroundOnce()
{
    PreviewPictures pictures;
    const QString source =
        QString::fromStdString(*PreviewPictures::SourceOf(home(), "NoteDAT/images/in.png"));
    QSignalSpy read(&pictures, &PreviewPictures::pictureRead);
    QCOMPARE(pictures.Picture(home(), source), ReadingPlaceholder(source));
    // Asked again while it is being read, it is read once.
    QCOMPARE(pictures.Picture(home(), source), ReadingPlaceholder(source));
    QVERIFY(read.wait(5000));
    QCOMPARE(pictures.Picture(home(), source).size(), QSize(3, 2));
    // wait() returns at the first signal. A second reading of the same file would signal a little
    // later, so the event loop runs on before the signals are counted.
    QTest::qWait(20);
    QCOMPARE(read.count(), 1);
}

void PreviewPicturesTest::onlyPicturesInsideTheHomeFolderAreShown_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("named"); // given a source at all
    QTest::addColumn<bool>("shown"); // read as the picture
    QTest::newRow("nominal: inside") << "NoteDAT/images/in.png" << true << true;
    QTest::newRow("nominal: escaped") << "NoteDAT/images/%69n.png" << true << true;
    QTest::newRow("robustness: climbing out") << "../outside.png" << false << false;
    // The path ends inside the home folder but leaves it on the way, and that is enough for
    // SourceOf to refuse it.
    QTest::newRow("robustness: climbing out and back")
        << "NoteDAT/../../home/NoteDAT/images/in.png" << false << false;
    // By its text the path is inside, so it is given a source. Only reading it shows that the link
    // leads out, and the picture must then be withheld.
    QTest::newRow("robustness: a link leading out") << "NoteDAT/images/link.png" << true << false;
    QTest::newRow("robustness: the network") << "http://example.com/in.png" << false << false;
    QTest::newRow("robustness: a file URL")
        << QString("file://" + m_dir.path() + "/outside.png") << false << false;
    QTest::newRow("robustness: data") << "data:image/png;base64,AAAA" << false << false;
    QTest::newRow("robustness: missing") << "NoteDAT/images/none.png" << true << false;
}

void PreviewPicturesTest::onlyPicturesInsideTheHomeFolderAreShown()
{
    QFETCH(QString, destination);
    QFETCH(bool, named);
    QFETCH(bool, shown);
    PreviewPictures pictures;
    const std::optional<std::string> source =
        PreviewPictures::SourceOf(home(), destination.toStdString());
    QCOMPARE(source.has_value(), named);
    // A refused destination is still put to Picture, as "other", a source that SourceOf did not
    // give. Picture must answer with a placeholder then too, not with a null image.
    const QImage image =
        Settled(pictures, home(), QString::fromStdString(source.value_or("other")));
    QVERIFY(!image.isNull());
    // The size tells the picture from a placeholder. outside.png is 3 by 2 as well, so following
    // the link out of the folder would make its row fail.
    QCOMPARE(image.size() == QSize(3, 2), shown);
}

void PreviewPicturesTest::hugePictureIsReadScaled()
{
    QImage huge(6000, 3000, QImage::Format_RGB32);
    huge.fill(Qt::white);
    QVERIFY(huge.save(homePath("NoteDAT/images/huge.png")));
    PreviewPictures pictures;
    const std::optional<std::string> source =
        PreviewPictures::SourceOf(home(), "NoteDAT/images/huge.png");
    QVERIFY(source);
    const QImage image = Settled(pictures, home(), QString::fromStdString(*source));
    // The longer side is brought down to the limit and the shape is kept: 6000 by 3000 is two to
    // one, so the height is half the limit.
    QCOMPARE(image.size(), QSize(PreviewPictures::kLargestSide, PreviewPictures::kLargestSide / 2));
}

void PreviewPicturesTest::placeholderSaysWhy()
{
    QFile text(homePath("NoteDAT/images/text.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes out what is still buffered, so that the reading finds the whole text.
    text.close();
    PreviewPictures pictures;
    const std::optional<std::string> source =
        PreviewPictures::SourceOf(home(), "NoteDAT/images/text.png");
    QVERIFY(source);
    // The words in a placeholder are pixels and cannot be read back. The expected one is drawn
    // with the same function, and the two images are compared.
    QCOMPARE(Settled(pictures, home(), QString::fromStdString(*source)),
             PicturePlaceholder(QStringLiteral("不是图片：text.png")));
    // The source is written by hand here: the prefix and then the path within the home folder. No
    // such file exists, so the reason differs from that of a file that is no picture.
    QCOMPARE(Settled(pictures, home(), QStringLiteral("plumaro-picture:NoteDAT/images/none.png")),
             PicturePlaceholder(QStringLiteral("找不到图片：none.png")));
}

QTEST_MAIN(PreviewPicturesTest)
#include "PreviewPicturesTest.moc"
