// The preview's pictures: only files inside the home folder are read, huge ones are read
// scaled, and what is no picture becomes a placeholder.
#include "markdown/PreviewPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class PreviewPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void onlyPicturesInsideTheHomeFolderAreShown_data();
    void onlyPicturesInsideTheHomeFolderAreShown();
    void hugePictureIsReadScaled();
    void placeholderSaysWhy();

private:
    std::string home() const { return QFile::encodeName(m_dir.path() + "/home/").toStdString(); }
    QString homePath(const QString& name) const { return m_dir.path() + "/home/" + name; }

    QTemporaryDir m_dir;
};

void PreviewPicturesTest::init()
{
    QDir().mkpath(homePath("NoteDAT/images"));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(homePath("NoteDAT/images/in.png")));
    QVERIFY(picture.save(m_dir.path() + "/outside.png"));
    QFile::link(m_dir.path() + "/outside.png", homePath("NoteDAT/images/link.png"));
}

void PreviewPicturesTest::onlyPicturesInsideTheHomeFolderAreShown_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("named"); // given a source at all
    QTest::addColumn<bool>("shown"); // read as the picture
    QTest::newRow("nominal: inside") << "NoteDAT/images/in.png" << true << true;
    QTest::newRow("nominal: escaped") << "NoteDAT/images/%69n.png" << true << true;
    QTest::newRow("robustness: climbing out") << "../outside.png" << false << false;
    QTest::newRow("robustness: climbing out and back")
        << "NoteDAT/../../home/NoteDAT/images/in.png" << false << false;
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
    const QImage image = pictures.Picture(home(), QString::fromStdString(source.value_or("other")));
    QVERIFY(!image.isNull());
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
    const QImage image = pictures.Picture(home(), QString::fromStdString(*source));
    QCOMPARE(image.size(), QSize(PreviewPictures::kLargestSide, PreviewPictures::kLargestSide / 2));
}

void PreviewPicturesTest::placeholderSaysWhy()
{
    QFile text(homePath("NoteDAT/images/text.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    PreviewPictures pictures;
    const std::optional<std::string> source =
        PreviewPictures::SourceOf(home(), "NoteDAT/images/text.png");
    QVERIFY(source);
    QCOMPARE(pictures.Picture(home(), QString::fromStdString(*source)),
             PicturePlaceholder(QStringLiteral("不是图片：text.png")));
}

QTEST_MAIN(PreviewPicturesTest)
#include "PreviewPicturesTest.moc"
