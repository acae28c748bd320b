// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/signing/SigningSecretStore.h"

#include "services/signing/SigningLog_p.h"

#include <QFileInfo>
#include <QPromise>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace tessera {

namespace SigningSecretStore {

namespace {

// Long enough for a person to unlock a locked keyring when the store asks; a store that is not
// there answers at once.
constexpr std::chrono::milliseconds timeLimit = std::chrono::seconds(30);

const QString service = QStringLiteral("Tessera");

QString keyFor(const QString &configFile)
{
    return QStringLiteral("signing-secret:") + QFileInfo(configFile).absoluteFilePath();
}

struct JobEnd
{
    QKeychain::Error error = QKeychain::OtherError;
    QString secret;
};

// Starts `job` and waits for its end, or the time limit. The job deletes itself when it finishes;
// one that outlives the time limit is left to do so, and its late answer goes nowhere.
QCoro::Task<JobEnd> finish(QKeychain::Job *job, const char *what)
{
    auto promise = std::make_shared<QPromise<JobEnd>>();
    promise->start();
    QFuture<JobEnd> end = promise->future();
    const auto settle = [promise](JobEnd result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(result));
        promise->finish();
    };
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [settle](QKeychain::Job *done) {
        JobEnd result{done->error(), {}};
        if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(done);
            reading && result.error == QKeychain::NoError)
            result.secret = reading->textData();
        settle(std::move(result));
    });
    QTimer::singleShot(timeLimit, [settle] { settle(JobEnd{QKeychain::OtherError, {}}); });
    job->start();
    JobEnd result = co_await end;
    // The code alone is traced: what failed, never what was read or written.
    if (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound)
        qCDebug(lcSigning) << "secret store:" << what << "failed with code" << int(result.error);
    co_return result;
}

Answer answerOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return Answer::done;
    case QKeychain::EntryNotFound:
        return Answer::notFound;
    default:
        return Answer::unavailable;
    }
}

} // namespace

QCoro::Task<ReadAnswer> read(QString configFile)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(keyFor(configFile));
    const JobEnd end = co_await finish(job, "read");
    co_return ReadAnswer{answerOf(end.error), end.secret};
}

QCoro::Task<Answer> write(QString configFile, QString secret)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(keyFor(configFile));
    job->setTextData(secret);
    co_return answerOf((co_await finish(job, "write")).error);
}

QCoro::Task<Answer> remove(QString configFile)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(keyFor(configFile));
    const Answer answer = answerOf((co_await finish(job, "remove")).error);
    co_return answer == Answer::notFound ? Answer::done : answer;
}

} // namespace SigningSecretStore

} // namespace tessera
