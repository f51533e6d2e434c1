/*
 * Shows a title and a progress line in one window that serves both the start and the close of a
 * program. The window is built at the first show, reused while it is up, and given up on hiding.
 * Progress texts that arrive while there is no label are dropped.
 */
#include "clsSplash.h"

#include "ModGeneral.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

clsSplash::clsSplash(QObject* parent) : QObject(parent) {}

clsSplash::~clsSplash() { hideWindow(); }

void clsSplash::showWindow(const QString& line) {
    // Widgets need a QApplication; in a process without one the call does nothing and m_window
    // stays null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!m_window) {
        auto* frame = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setObjectName(QStringLiteral("zylSplash"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(24, 24, 24, 18);
        auto* title = new QLabel(ModGeneral::AppTitle(), frame);
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        font.setBold(true);
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title, 1);
        m_progress = new QLabel(frame);
        m_progress->setObjectName(QStringLiteral("progress"));
        layout->addWidget(m_progress);
        frame->resize(420, 180);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame->move(screen->availableGeometry().center() - frame->rect().center());
        m_window = frame;
    }
    // The label is a child of the window and lives as long as it does; both callers pass an empty
    // text, which clears the line of an earlier use.
    m_progress->setText(line);
    m_window->show();
    m_window->raise();
}

void clsSplash::hideWindow() {
    if (m_window) m_window->close();
    // With WA_DeleteOnClose, close() leaves the deletion to the event loop, so the pointer is
    // cleared here and a show that follows at once builds a new window.
    m_window = nullptr;
}

void clsSplash::showStartSplash() { showWindow(QString()); }

void clsSplash::setProgressText(const QString& text) {
    if (m_progress) {
        m_progress->setText(text);
        // The line is seen while the program works: paint it now.
        m_progress->repaint();
    }
}

void clsSplash::hideStartSplash() { hideWindow(); }

void clsSplash::showCloseSplash() { showWindow(QString()); }

void clsSplash::hideCloseSplash() { hideWindow(); }

QString clsSplash::progressText() const { return m_progress ? m_progress->text() : QString(); }

QWidget* clsSplash::window() const { return m_window; }
