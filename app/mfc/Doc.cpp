/*
 * Documents, their views and the templates that make them work together in a multiple-document
 * window. A template owns each document it opens and builds a frame holding one new view, which
 * joins the document through AddView. The document keeps a list of its views, titles their frames
 * from it, and asks the user about unsaved changes before it is closed or replaced.
 * OnCloseDocument deletes every frame (and so every view) and then asks the template to delete the
 * document, so nothing may touch the document after that call. Deleting the last view of a
 * document that is not already closing closes the document too.
 */
#include "Doc.h"

#include "Frame.h"
#include "Gdi.h"
#include "Resource.h"
#include "Shell.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

CDocument::CDocument()
{
    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString()); });
    // The whole document closes, in every window that shows it.
    OnCommand(ID_FILE_CLOSE, [this] {
        // Closing goes ahead only when the user saved, declined to save, or there was nothing to
        // save; Cancel or a failed save keeps the document open.
        if (SaveModified())
            OnCloseDocument();
    });
}

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject)
{
    // A view may close while it updates; walk a copy.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

void CDocument::AddView(CView* view)
{
    // A null or already-listed view is ignored, so a view is never counted twice in the frame
    // titles.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
    UpdateFrameCounts();
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (view)
        view->m_pDocument = nullptr;
    // While the document closes, its frames are being deleted, so their titles are left alone.
    if (!m_bClosing)
        UpdateFrameCounts();
}

void CDocument::OnCloseDocument()
{
    m_bClosing = true;
    // Each view leaves the document as its frame goes.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (CMDIChildWnd* frame = view->GetParentFrame())
            delete frame;
        else
            delete view;
    }
    // The template holds the only owner of this document, so this must be the last step.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this); // deletes this document
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    const QString name = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
    // Yes returns the save's own result, so a failed or cancelled save also cancels the close; No,
    // and any other answer, lets the document go unsaved.
    switch (AfxMessageBox(QStringLiteral("Save changes to %1?").arg(name), MB_YESNOCANCEL)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CMDIChildWnd* frame)
{
    // Closing one frame loses nothing while any view of the document sits in a different frame, so
    // no question is asked then.
    for (CView* view : m_views)
        if (view->GetParentFrame() != frame)
            return TRUE; // another frame still shows the document
    return SaveModified();
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // A view that is not in a frame (yet) counts for nothing.
    std::vector<CMDIChildWnd*> frames;
    for (CView* view : m_views)
        if (CMDIChildWnd* frame = view->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
    // One frame shows the bare title; with two frames showing "Doc1" they read "Doc1:1" and
    // "Doc1:2", in the order their views joined.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->setWindowTitle(frames.size() == 1 ? m_strTitle
                                                     : m_strTitle + QLatin1Char(':') + QString::number(i + 1));
}

void CDocument::SetPathName(const QString& path, BOOL addToMRU)
{
    // An empty path clears the stored path but keeps the current title.
    if (path.isEmpty()) {
        m_strPathName.clear();
        return;
    }
    m_strPathName = AbsoluteFileName(path);
    SetTitle(DisplayFileName(QFileInfo(m_strPathName).fileName()));
    CWinApp* app = AfxGetApp();
    if (addToMRU && app && app->GetRecentFileList())
        app->GetRecentFileList()->Add(m_strPathName);
}

BOOL CDocument::DoSave(const QString& path, BOOL replace)
{
    QString newName = path;
    if (newName.isEmpty()) {
        newName = m_strPathName;
        // A name the toolkit cannot write to is offered with '_' for each byte that is no
        // text, so that the new file is not taken for the old one.
        if (!IsToolkitFileName(newName))
            newName = DisplayFileName(newName).replace(QChar::ReplacementCharacter, QLatin1Char('_'));
        if (replace && newName.isEmpty()) {
            // The title up to its first character that a file name should not have, with
            // the template's extension.
            newName = m_strTitle;
            // For a title "Report 1" this cuts at the space, leaving "Report" before the extension
            // is added.
            const int bad = newName.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
            if (bad >= 0)
                newName.truncate(bad);
            if (m_pDocTemplate)
                newName += m_pDocTemplate->GetDocString(CDocTemplate::filterExt);
        }
        CWinApp* app = AfxGetApp();
        // No application, or a prompt the user dismisses, ends the save with nothing written.
        if (!app || !app->DoPromptFileName(newName, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // Only a save that replaces the document's file takes the new name as its path and title; a
    // copy leaves both as they were.
    if (replace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A file that cannot be written, or whose name the toolkit cannot write to, is
    // saved under a name the user chooses.
    const QFileInfo file(m_strPathName);
    // A path that does not exist yet is written to directly; only an existing read-only file
    // forces the prompt.
    if (m_strPathName.isEmpty() || !IsToolkitFileName(m_strPathName) || (file.exists() && !file.isWritable()))
        return DoSave(QString());
    return DoSave(m_strPathName);
}

CView::CView()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

CView::~CView()
{
    CDocument* document = m_pDocument;
    if (!document)
        return;
    document->RemoveView(this);
    // The last view to go takes its document with it, unless the document is the one deleting its
    // views.
    if (document->GetViews().empty() && !document->IsClosing())
        document->OnCloseDocument();
}

BOOL CView::Create(CDocument* document)
{
    if (!document)
        return FALSE;
    document->AddView(this);
    return TRUE;
}

// The nearest enclosing child frame, not just the direct parent; null until the view is placed in
// a frame.
CMDIChildWnd* CView::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(w))
            return frame;
    return nullptr;
}

void CView::OnUpdate(CView* sender, LPARAM hint, void* hintObject)
{
    (void)sender;
    (void)hint;
    (void)hintObject;
    update();
}

void CView::paintEvent(QPaintEvent* e)
{
    (void)e;
    QPainter painter(this);
    // OnDraw gets a device context over this paint event's painter, valid only for this call.
    CDC dc(&painter);
    OnDraw(&dc);
}

CDocTemplate::CDocTemplate(UINT id, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView)
    : m_nIDResource(id), m_newDocument(std::move(newDocument)), m_newFrame(std::move(newFrame)),
      m_newView(std::move(newView))
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents go first; views that outlive them have their document pointer cleared.
    m_documents.clear();
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    const QStringList fields = LoadStringResource(m_nIDResource).split(QLatin1Char('\n'));
    // A field index beyond the fields of the string gives an empty string, as does a missing
    // string.
    return int(index) < fields.size() ? fields[int(index)] : QString();
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    CWinApp* app = AfxGetApp();
    auto* mainFrame = app ? dynamic_cast<CMDIFrameWnd*>(app->GetMainWnd()) : nullptr;
    // Frames need the main window to be a multiple-document frame; without one, or without a
    // document, nothing is built.
    if (!mainFrame || !document)
        return nullptr;
    CMDIChildWnd* frame = m_newFrame();
    frame->m_nMenuId = m_nIDResource;
    frame->setWindowIcon(LoadIconResource(m_nIDResource));
    CView* view = m_newView();
    // The view goes into its frame before joining the document, so AddView can already title that
    // frame.
    frame->SetView(view);
    if (!view->Create(document)) {
        delete frame; // with the view, which never joined the document
        return nullptr;
    }
    mainFrame->MDIArea()->addSubWindow(frame);
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, bool makeVisible)
{
    if (CView* view = frame->GetActiveView())
        view->OnInitialUpdate();
    if (makeVisible)
        frame->ActivateFrame();
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    std::unique_ptr<CDocument> owned = m_newDocument();
    if (!owned)
        return nullptr;
    CDocument* document = owned.get();
    document->m_pDocTemplate = this;
    // The template takes ownership before any frame exists, so every failure below can remove the
    // document through RemoveDocument or OnCloseDocument.
    m_documents.push_back(std::move(owned));

    CMDIChildWnd* frame = CreateNewFrame(document);
    if (!frame) {
        RemoveDocument(document);
        return nullptr;
    }
    if (path.isEmpty()) {
        // The counter rises even when the new document then fails, so untitled names are never
        // reused: "Doc1", then "Doc2".
        document->SetTitle(GetDocString(docName) + QString::number(++m_nUntitledCount));
        if (!document->OnNewDocument()) {
            document->OnCloseDocument();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            document->OnCloseDocument();
            return nullptr;
        }
        // The path is set only after the file opened, so a failed open never enters the
        // recent-file list.
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, makeVisible);
    return document;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const auto& d) { return d.get() == document; });
    if (it != m_documents.end())
        m_documents.erase(it);
}

bool CDocTemplate::HoldsDocument(const CDocument* document) const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [document](const auto& d) { return d.get() == document; });
}

BOOL CDocTemplate::SaveAllModified(bool markAnswers)
{
    // A question runs a nested loop, in which another document may close.
    std::vector<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    const CWinApp* app = AfxGetApp();
    for (CDocument* document : documents) {
        if (!HoldsDocument(document))
            continue;
        // While nobody can be asked, a document already answered for the session's end is not
        // asked again.
        if (app && !app->CanAskUser() && document->IsAnsweredForSessionEnd())
            continue;
        if (!document->SaveModified())
            return FALSE;
        // A document left modified after its question (the user chose No) is marked, so a later
        // pass at the session's end skips it.
        if (markAnswers && HoldsDocument(document) && document->IsModified())
            document->SetAnsweredForSessionEnd();
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments()
{
    std::vector<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    for (CDocument* document : documents)
        if (HoldsDocument(document))
            document->OnCloseDocument();
}
