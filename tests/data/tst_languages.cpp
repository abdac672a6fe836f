// The module's languages in the texts that are not the module's own: the toolkit's message
// boxes, the calendar's buttons and the grid's question, as the user sees them.

#include "data/U_Datamodule_Library.h"
#include "data/cxLocalizer.h"
#include "data/siLangDispatcher.h"
#include "db/deployment_settings.h"
#include "test_registry.h"
#include "ui/date_edit.h"
#include "ui/editable_data_grid.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The texts the user reads: the Yes and No of a question the module asks, and the calendar's
// Today and Clear.
struct ToolkitTexts {
    QString yes;
    QString no;
    QString today;
    QString clear;
};

ToolkitTexts shownTexts()
{
    ToolkitTexts texts;
    ui::ModalSeam::setHandler([&](QDialog& dialog) {
        if (const auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            texts.yes = box->button(QMessageBox::Yes)->text();
            texts.no = box->button(QMessageBox::No)->text();
        }
        return int(QMessageBox::No);
    });
    ui::MessageBox::question(nullptr, u"Pergunta"_s, u"Continuar?"_s);
    ui::ModalSeam::setHandler({});

    ui::DateEdit edit;
    edit.show();
    QTest::keyClick(edit.lineEdit(), Qt::Key_F4);
    if (const QFrame* calendar = edit.calendarPopup()) {
        texts.today = calendar->findChild<QPushButton*>(u"today"_s)->text();
        texts.clear = calendar->findChild<QPushButton*>(u"clear"_s)->text();
    }
    return texts;
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void shouldSpeakTheModulesLanguageInTheToolkitsTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("deleteRecord");
        QTest::newRow("Portuguese") << 1 << u"&Sim"_s << u"&Não"_s << u"Hoje"_s << u"Limpar"_s
                                    << u"Excluir registro?"_s;
        QTest::newRow("Spanish") << 2 << u"&Sí"_s << u"&No"_s << u"Hoy"_s << u"Borrar"_s
                                 << u"¿Eliminar registro?"_s;
        QTest::newRow("English") << 3 << u"&Yes"_s << u"&No"_s << u"Today"_s << u"Clear"_s
                                 << u"Delete record?"_s;
    }

    void shouldSpeakTheModulesLanguageInTheToolkitsTexts()
    {
        QFETCH(int, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, today);
        QFETCH(QString, clear);
        QFETCH(QString, deleteRecord);
        data::TsiLangDispatcher dispatcher;

        dispatcher.setActiveLanguage(language);

        const ToolkitTexts texts = shownTexts();
        QCOMPARE(texts.yes, yes);
        QCOMPARE(texts.no, no);
        QCOMPARE(texts.today, today);
        QCOMPARE(texts.clear, clear);
        QCOMPARE(ui::EditableDataGrid::deleteQuestion(), deleteRecord);
    }

    void shouldWorkWithoutQtsOwnTranslations()
    {
        // Given a machine without Qt's translation files
        QTemporaryDir empty;
        data::TsiLangDispatcher dispatcher;
        dispatcher.setToolkitTranslationsFolder(empty.path());

        dispatcher.setActiveLanguage(2);

        // Then Qt's texts stay as Qt writes them, and the module's own are translated
        QCOMPARE(dispatcher.ActiveLanguage(), 2);
        const ToolkitTexts texts = shownTexts();
        QCOMPARE(texts.yes, u"&Yes"_s);
        QCOMPARE(texts.today, u"Hoy"_s);
    }

    void shouldLeaveTheLastWordToTheLocalizerFile()
    {
        // Given a localizer file beside the program, read when the data module is created
        const QString file = QCoreApplication::applicationDirPath() + u"/traducaodevexpress.ini"_s;
        const auto removeFile = qScopeGuard([&] { QFile::remove(file); });
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[1033]\n[1046]\ncxSMsgBoxYes=Confirma\ncxSDateToday=Hoje mesmo\n");
        ini.close();
        data::TDataModule_Library dataModule { db::DeploymentSettings() };
        QVERIFY(dataModule.cxLocalizer().Active());

        // When the host's language is set
        dataModule.siLangDispatcher_Main().setActiveLanguage(2);

        // Then the file's texts win, and the language fills in the rest
        const ToolkitTexts texts = shownTexts();
        QCOMPARE(texts.yes, u"Confirma"_s);
        QCOMPARE(texts.today, u"Hoje mesmo"_s);
        QCOMPARE(texts.no, u"&No"_s);
        QCOMPARE(texts.clear, u"Borrar"_s);
    }
};

MP_TEST(TestLanguages)
#include "tst_languages.moc"
