#include "modGlobals.h"

#include "clsSharedRes.h"
#include "modEnvironment.h"

#include "IAuthorization.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

namespace modGlobals {

namespace {
std::shared_ptr<clsSharedRes> g_sharedRes;
std::shared_ptr<QObject> g_authorization;
}  // namespace

clsSharedRes* SharedRes() { return g_sharedRes.get(); }

void SetSharedRes(std::shared_ptr<clsSharedRes> sharedRes) { g_sharedRes = std::move(sharedRes); }

QObject* Authorization() { return g_authorization.get(); }

void InitAuthorization(QString& strAnswer) {
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml");
        g_authorization = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
        auto* authorization = qobject_cast<IAuthorization*>(g_authorization.get());
        if (!authorization) zyl::vbRaise(zyl::err::TypeMismatch);
        authorization->Init(path, QString(), strAnswer);
        if (strAnswer != QLatin1String("OK")) zyl::MsgBox(strAnswer, zyl::vb::OKOnly);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modGlobals:InitAuthorization",
                            QStringLiteral("starting the authorization component"));
        strAnswer = QStringLiteral("Error: InitAuthorization Failed");
    }
}

}  // namespace modGlobals
