#include "WinApp.h"

#include "Doc.h"
#include "Frame.h"
#include "Shell.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSessionManager>
#include <QSettings>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

CWinApp* theApp = nullptr;

// The framework's idle processing. Input from the window system and messages posted by
// the program make the idle step due; it runs when the event loop is about to wait
// for the next event, that is once the queue has emptied. Painting and timers do not
// make it due, so an idle step that repaints does not start another one. Only the
// outermost loop idles: within the loop of a modal dialog or a popup menu the caller
// of that loop is still at work, and the main frame's idle timer goes on instead.
class CIdleWatch : public QObject {
public:
    explicit CIdleWatch(CWinApp* app) : m_app(app)
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { OnQueueEmpty(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!m_inIdle && MakesIdleDue(e))
            m_pending = true;
        return QObject::eventFilter(watched, e);
    }

private:
    static bool MakesIdleDue(const QEvent* e)
    {
        if (e->type() == PostedMessageEvent)
            return true;
        return e->spontaneous() && e->type() != QEvent::Expose && e->type() != QEvent::Paint;
    }

    void OnQueueEmpty()
    {
        if (!m_pending || !m_app->GetMainWnd() || QThread::currentThread()->loopLevel() > 1)
            return;
        m_pending = false;
        m_inIdle = true;
        m_app->OnIdle(0);
        m_inIdle = false;
    }

    CWinApp* m_app;
    bool m_pending = true; // the first idle step follows the start
    bool m_inIdle = false;
};

// The self-pipe by which a signal to end reaches the window thread. Once the end has
// been asked for, it is left readable for good: a wait outside the event loop that
// watches it gives up at once.
int endPipe[2] = {-1, -1};

void WriteEndByte()
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(endPipe[1], &byte, 1);
    errno = saved;
}

void OnEndSignal(int)
{
    WriteEndByte();
}

} // namespace

// From the start of a run to the last step of its exit, the signals that end the session
// and the session manager's requests reach the application. A signal that was ignored
// when the run began stays ignored, as for a program started with nohup. The others only
// ask for the end of the session from then on, to the end of the process: one that comes
// while the program closes down after its run changes nothing either.
class CSessionEndWatch : public QObject {
public:
    explicit CSessionEndWatch(CWinApp* app) : m_app(app)
    {
        if (endPipe[0] < 0 && ::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            endPipe[0] = endPipe[1] = -1;
        if (endPipe[0] >= 0) {
            // What an earlier run left there is not for this one.
            char bytes[16];
            while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
            }
            m_notifier = std::make_unique<QSocketNotifier>(endPipe[0], QSocketNotifier::Read);
            connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { m_app->RequestEndSession(false); });
            struct sigaction action {};
            action.sa_handler = OnEndSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (const int signal : kSessionEndSignals) {
                struct sigaction previous {};
                if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
                    ::sigaction(signal, &action, nullptr);
            }
        }
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(gui, &QGuiApplication::commitDataRequest, this,
                    [this](QSessionManager& manager) { AnswerSessionManager(*m_app, manager); }, Qt::DirectConnection);
            // The program ends when its main window goes, not with its last window.
            m_quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
            QGuiApplication::setQuitOnLastWindowClosed(false);
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CSessionEndWatch() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setQuitOnLastWindowClosed(m_quitOnLastWindowClosed);
    }

    int Descriptor() const { return m_notifier ? endPipe[0] : -1; }

    // The end is asked for: the pipe is no longer looked at, and stays readable.
    void OnEndRequested()
    {
        if (!m_notifier)
            return;
        m_notifier->setEnabled(false);
        WriteEndByte();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The platform's request to quit (the session manager's "die", or a quit asked for
        // anywhere) would close every window, whatever is at work in them: it ends the
        // session instead.
        if (e->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            m_app->RequestEndSession(true);
            return true;
        }
        return false;
    }

private:
    CWinApp* m_app;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_quitOnLastWindowClosed = true;
};

CWinApp* AfxGetApp()
{
    return theApp;
}

void AfxWinInit(int argc, char** argv)
{
    if (!theApp)
        return;
    theApp->m_arguments.clear();
    for (int i = 0; i < argc && argv[i]; ++i)
        theApp->m_arguments << DecodeFileName(QByteArray(argv[i]));
}

void CCmdUI::Enable(bool on)
{
    m_bEnabled = on;
    if (m_pAction)
        m_pAction->setEnabled(on);
}

void CCmdUI::SetCheck(int check)
{
    if (m_pAction) {
        m_pAction->setCheckable(true);
        m_pAction->setChecked(check != 0);
    }
}

void CCmdUI::SetRadio(bool on)
{
    // Menus draw radio marks for the actions of an exclusive group: the radio items of
    // one popup menu form one group.
    if (m_pAction && !m_pAction->actionGroup()) {
        for (QObject* object : m_pAction->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(object)) {
                auto* group = menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
                if (!group)
                    group = new QActionGroup(menu);
                group->addAction(m_pAction);
                break;
            }
    }
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const QString& text)
{
    if (m_pAction)
        m_pAction->setText(text);
}

bool CCmdTarget::OnCmdMsg(UINT id, CCmdUI* update)
{
    if (update) {
        const auto u = m_updates.find(id);
        if (u != m_updates.end()) {
            update->Enable(true);
            u->second(update);
            return true;
        }
        if (m_commands.count(id)) {
            update->Enable(true);
            return true;
        }
        return false;
    }
    const auto c = m_commands.find(id);
    if (c == m_commands.end())
        return false;
    c->second();
    return true;
}

void CCmdTarget::OnCommand(UINT id, std::function<void()> handler)
{
    m_commands[id] = std::move(handler);
}

void CCmdTarget::OnUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler)
{
    m_updates[id] = std::move(handler);
}

void CRecentFileList::Add(const QString& path)
{
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_files.size())
        m_files.removeAt(index);
}

namespace {

// The profile keeps text: a name that is no text in UTF-8 is kept as a file URL whose
// bytes are percent-encoded. Names are absolute paths, so no other entry starts so.
const QString kFileUrl = QStringLiteral("file://");

QString StoredFileName(const QString& path)
{
    return IsToolkitFileName(path) ? path
                                   : kFileUrl + QString::fromLatin1(EncodeFileName(path).toPercentEncoding("/"));
}

QString FileNameFromStore(const QString& stored)
{
    return stored.startsWith(kFileUrl)
               ? DecodeFileName(QByteArray::fromPercentEncoding(stored.mid(kFileUrl.size()).toLatin1()))
               : stored;
}

} // namespace

void CRecentFileList::ReadList(QSettings& profile)
{
    m_files.clear();
    profile.beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= m_nSize; ++i) {
        const QString file = FileNameFromStore(profile.value(QStringLiteral("File%1").arg(i)).toString());
        if (!file.isEmpty())
            m_files.append(file);
    }
    profile.endGroup();
}

void CRecentFileList::WriteList(QSettings& profile) const
{
    profile.beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= m_nSize; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_files.size())
            profile.setValue(key, StoredFileName(m_files[i - 1]));
        else
            profile.remove(key);
    }
    profile.endGroup();
}

void CRecentFileList::UpdateMenu(CCmdUI* ui)
{
    ui->Enable(!m_files.isEmpty());
    QAction* first = ui->m_pAction;
    if (!first)
        return;
    std::vector<QMenu*> menus;
    for (QObject* object : first->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(object))
            menus.push_back(menu);
    // The menus are updated often (at every idle step): they are rebuilt only when the
    // list or the menus have changed.
    const bool itemsAlive = std::all_of(m_menuItems.begin(), m_menuItems.end(),
                                        [](const QPointer<QAction>& item) { return !item.isNull(); });
    if (itemsAlive && m_shownFiles == m_files && m_shownMenus == menus)
        return;
    for (const QPointer<QAction>& item : m_menuItems)
        delete item.data();
    m_menuItems.clear();
    m_shownFiles = m_files;
    m_shownMenus = menus;
    if (m_files.isEmpty()) {
        first->setText(QStringLiteral("Recent File"));
        return;
    }
    const auto entry = [this](int i) {
        return QStringLiteral("&%1 %2").arg(i + 1).arg(DisplayFileName(QDir::toNativeSeparators(m_files[i])));
    };
    first->setText(entry(0));
    for (QMenu* menu : menus) {
        const QList<QAction*> actions = menu->actions();
        const int at = int(actions.indexOf(first));
        QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
        for (int i = 1; i < m_files.size(); ++i) {
            auto* item = new QAction(entry(i), menu);
            const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
            QObject::connect(item, &QAction::triggered, item, [id] {
                if (CWinApp* app = AfxGetApp())
                    app->OnOpenRecentFile(id);
            });
            menu->insertAction(before, item);
            m_menuItems.push_back(item);
        }
    }
}

void CCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast)
{
    (void)isLast;
    if (isFlag) {
        const QString flag = param.toLower();
        if (flag == QStringLiteral("p"))
            m_nShellCommand = FilePrint;
        else if (flag == QStringLiteral("pt"))
            m_nShellCommand = FilePrintTo;
        else if (flag == QStringLiteral("dde"))
            m_nShellCommand = FileDDE;
        return;
    }
    if (m_strFileName.isEmpty()) {
        m_strFileName = param;
        // A plain file name asks for it to be opened, unless a switch said otherwise
        // or the command was set to nothing beforehand.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty()) {
        m_strPrinterName = param;
    }
}

CWinApp::CWinApp()
{
    ASSERT(theApp == nullptr);
    theApp = this;
    m_pszAppName = LoadStringResource(57344);
    if (m_pszAppName.isEmpty())
        m_pszAppName = QStringLiteral("Tavo");
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(ID_FILE_MRU_FILE1, [this] { OnOpenRecentFile(ID_FILE_MRU_FILE1); });
    OnUpdateCommandUI(ID_FILE_MRU_FILE1, [this](CCmdUI* ui) {
        if (m_pRecentFileList)
            m_pRecentFileList->UpdateMenu(ui);
        else
            ui->Enable(false);
    });
    if (QCoreApplication::instance())
        m_pIdleWatch = std::make_unique<CIdleWatch>(this);
}

CWinApp::~CWinApp()
{
    m_templates.clear();
    if (theApp == this)
        theApp = nullptr;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    if (m_profile)
        m_profile->sync();
    return 0;
}

BOOL CWinApp::OnIdle(long count)
{
    (void)count;
    if (m_pMainWnd)
        m_pMainWnd->UpdateCommandUI();
    return FALSE;
}

void CWinApp::WinHelp(DWORD data, UINT command)
{
    (void)data;
    (void)command;
}

int CWinApp::Run()
{
    WatchSessionEnd();
    if (!InitInstance()) {
        // The main window (hidden, when a print switch was carried out) goes first.
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
        ExitInstance();
        m_pSessionEndWatch.reset();
        return m_nExitCode;
    }
    return RunMessageLoop();
}

int CWinApp::RunMessageLoop()
{
    WatchSessionEnd();
    // The program ends when its main window goes, whatever other windows are open.
    QMetaObject::Connection mainWindowGone;
    if (m_pMainWnd)
        mainWindowGone = QObject::connect(m_pMainWnd, &QObject::destroyed, QCoreApplication::instance(),
                                          [] { QCoreApplication::exit(0); });
    // An end asked for while the program started ends the loop as soon as it runs.
    if (m_bEndingSession)
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QApplication::exec();
    QObject::disconnect(mainWindowGone);
    // The loop ended with the main window still there: the session ends, not by Exit.
    // Every loop has returned by now, and whatever called it: nothing closed here is
    // still at work.
    if (m_pMainWnd)
        EndSession();
    delete m_pMainWnd; // when it has not gone yet; its destructor clears the pointer
    m_pMainWnd = nullptr;
    const int result = ExitInstance();
    m_pSessionEndWatch.reset();
    return result;
}

void CWinApp::WatchSessionEnd()
{
    if (!m_pSessionEndWatch && QCoreApplication::instance())
        m_pSessionEndWatch = std::make_unique<CSessionEndWatch>(this);
}

int CWinApp::GetSessionEndDescriptor() const
{
    return m_pSessionEndWatch ? m_pSessionEndWatch->Descriptor() : -1;
}

void CWinApp::RequestEndSession(bool bySessionManager)
{
    if (m_bEndingSession)
        return;
    m_bEndingSession = true;
    m_bEndedBySessionManager = bySessionManager;
    if (m_pSessionEndWatch)
        m_pSessionEndWatch->OnEndRequested();
    // Every loop returns, the nested ones (a question, a box, a dialog) first; one that
    // would start from here returns at once.
    QCoreApplication::exit(0);
    // A loop that the toolkit's exit does not reach, such as the one of the desktop's own
    // file dialog, ends when its window goes: every modal window is hidden, unanswered.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isModal())
            window->hide();
}

void CWinApp::EndSession()
{
    m_bEndingSession = true;
    // Only the session manager's own end follows its request: after a signal, what was
    // answered then is saved as everything else is.
    if (!m_bEndedBySessionManager)
        ForgetSessionEndAnswers();
    SaveAllModified();
    CloseAllDocuments();
}

BOOL CWinApp::OnQueryEndSession(bool canAsk)
{
    // Each request is answered afresh: what was answered for an earlier one (a checkpoint,
    // a logout that was refused) no longer holds.
    ForgetSessionEndAnswers();
    const bool askingNobody = m_bAskingNobody;
    m_bAskingNobody = askingNobody || !canAsk;
    const BOOL saved = SaveAllModified(true);
    m_bAskingNobody = askingNobody;
    // The end came meanwhile: what was left unanswered is saved as it ends.
    return saved || m_bEndingSession;
}

void CWinApp::ForgetSessionEndAnswers()
{
    for (const auto& docTemplate : m_templates)
        for (const auto& document : docTemplate->GetDocuments())
            document->SetAnsweredForSessionEnd(false);
}

void CWinApp::SetRegistryKey(const QString& company)
{
    m_pszRegistryKey = company;
    m_profile = std::make_unique<QSettings>(company, m_pszAppName);
    m_profile->setFallbacksEnabled(false);
}

int CWinApp::GetProfileInt(const QString& section, const QString& entry, int defaultValue) const
{
    if (!m_profile)
        return defaultValue;
    // Another run of the program may have written the value since: read it afresh.
    m_profile->sync();
    bool ok = false;
    const int value = m_profile->value(section + QStringLiteral("/") + entry).toInt(&ok);
    return ok ? value : defaultValue;
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& defaultValue) const
{
    if (!m_profile)
        return defaultValue;
    m_profile->sync();
    const QVariant value = m_profile->value(section + QStringLiteral("/") + entry);
    return value.isValid() ? value.toString() : defaultValue;
}

namespace {
// The profile may hold a password: its file is created readable by the owner only
// before anything is written, and the later atomic rewrites keep those permissions.
void RestrictToOwner(const QString& path)
{
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.close();
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

BOOL CWinApp::WriteProfileValue(const QString& section, const QString& entry, const QVariant& value)
{
    if (!m_profile)
        return FALSE;
    RestrictToOwner(m_profile->fileName());
    m_profile->setValue(section + QStringLiteral("/") + entry, value);
    m_profile->sync();
    return m_profile->status() == QSettings::NoError;
}

BOOL CWinApp::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    return WriteProfileValue(section, entry, value);
}

BOOL CWinApp::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    return WriteProfileValue(section, entry, value);
}

namespace {
const QString kPreviewSection = QStringLiteral("Settings");
const QString kPreviewEntry = QStringLiteral("PreviewPages");
} // namespace

void CWinApp::LoadStdProfileSettings(int maxMRU)
{
    m_pRecentFileList = std::make_unique<CRecentFileList>(maxMRU);
    if (m_profile)
        m_pRecentFileList->ReadList(*m_profile);
    m_nNumPreviewPages = GetProfileInt(kPreviewSection, kPreviewEntry, 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (!m_profile || !m_pRecentFileList)
        return;
    RestrictToOwner(m_profile->fileName());
    m_pRecentFileList->WriteList(*m_profile);
    if (m_nNumPreviewPages != 0)
        m_profile->setValue(kPreviewSection + QStringLiteral("/") + kPreviewEntry, m_nNumPreviewPages);
    m_profile->sync();
}

CDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const
{
    ParseCommandLine(info, m_arguments.isEmpty() ? QCoreApplication::arguments() : m_arguments);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, const QStringList& args) const
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool isFlag = arg.size() > 1 && (arg[0] == QLatin1Char('/') || arg[0] == QLatin1Char('-'))
                            && ::access(EncodeFileName(arg).constData(), F_OK) != 0;
        info.ParseParam(isFlag ? arg.mid(1) : arg, isFlag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FileDDE:
        if (!info.m_strFileName.isEmpty())
            OpenDocumentFile(info.m_strFileName);
        return TRUE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // The file is printed without a window on the screen, and the program ends.
        m_nCmdShow = SW_HIDE;
        ASSERT(m_pCmdInfo == nullptr);
        CDocument* document = info.m_strFileName.isEmpty() ? nullptr : OpenDocumentFile(info.m_strFileName);
        if (document && !document->GetViews().empty()) {
            m_pCmdInfo = &info;
            if (document->GetViews().front()->OnFilePrint(TRUE))
                m_nExitCode = 0;
            m_pCmdInfo = nullptr;
        }
        return FALSE;
    }
    default:
        return TRUE;
    }
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

QPrinter* CWinApp::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

int CWinApp::DoPrintDialog(QPrinter* printer, BOOL setupOnly)
{
    QPrintDialog dialog(printer, AfxGetSafeOwner());
    // A job is one page: no range to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (setupOnly) {
        dialog.setWindowTitle(QStringLiteral("Print Setup"));
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
    }
    return AfxExecModal(dialog) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CWinApp::OnFilePrintSetup()
{
    DoPrintDialog(GetPrinter(), TRUE);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(QString());
}

BOOL CWinApp::DoPromptFileName(QString& fileName, BOOL openFileDialog, CDocTemplate* docTemplate)
{
    if (!docTemplate && !m_templates.empty())
        docTemplate = m_templates.front().get();
    QString filter;
    QString ext;
    if (docTemplate) {
        ext = docTemplate->GetDocString(CDocTemplate::filterExt);
        filter = QStringLiteral("%1 (*%2);;").arg(docTemplate->GetDocString(CDocTemplate::filterName), ext);
    }
    filter += QStringLiteral("All Files (*)");
    QFileDialog dialog(m_pMainWnd, openFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"), fileName,
                       filter);
    dialog.setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(openFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A name typed without an extension is given the template's; one typed with another
    // keeps it. The dialog asks before replacing a file under the name it ends with.
    const bool addsExtension = !openFileDialog && ext.startsWith(QLatin1Char('.'));
    if (addsExtension)
        dialog.setDefaultSuffix(ext.mid(1));
    if (AfxExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    QString chosen = dialog.selectedFiles().front();
    // A dialog of the desktop's own may not add it: then it is added here, and a file
    // that the dialog did not ask about is not replaced without asking.
    if (addsExtension && !QFileInfo(chosen).fileName().contains(QLatin1Char('.'))) {
        chosen += ext;
        if (QFileInfo::exists(chosen)
            && AfxMessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(chosen).fileName()),
                             MB_YESNO | MB_ICONEXCLAMATION, 0)
                   != IDYES)
            return FALSE;
    }
    fileName = chosen;
    return TRUE;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    const QString full = AbsoluteFileName(path);
    for (const auto& docTemplate : m_templates)
        for (const auto& document : docTemplate->GetDocuments())
            if (document->GetPathName() == full) {
                // Already open: its window comes to the front.
                const std::vector<CView*>& views = document->GetViews();
                if (!views.empty())
                    if (CMDIChildWnd* frame = views.front()->GetParentFrame())
                        frame->ActivateFrame();
                return document.get();
            }
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(full);
}

void CWinApp::OnFileOpen()
{
    QString name;
    if (DoPromptFileName(name, TRUE, nullptr))
        OpenDocumentFile(name);
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    if (!m_pRecentFileList)
        return;
    const int index = int(id - ID_FILE_MRU_FILE1);
    const QStringList& files = m_pRecentFileList->Files();
    if (index < 0 || index >= files.size())
        return;
    // A file that no longer opens leaves the list.
    if (!OpenDocumentFile(files[index]))
        m_pRecentFileList->Remove(index);
}

BOOL CWinApp::SaveAllModified(bool markAnswers)
{
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified(markAnswers))
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments()
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}
