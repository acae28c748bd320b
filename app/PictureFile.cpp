#include "PictureFile.h"

#include "PictureDecoding.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

QCoro::Task<std::optional<PictureFile>> loadPictureFile(QUrl url, bool decode)
{
    if (!url.isLocalFile())
        co_return std::nullopt;
    const QString path = url.toLocalFile();
    co_return co_await QtConcurrent::run([path, decode]() -> std::optional<PictureFile> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        PictureFile picture{file.readAll(), {}};
        if (file.error() != QFileDevice::NoError || picture.bytes.isEmpty())
            return std::nullopt;
        if (decode)
            picture.image = decodePicture(picture.bytes);
        return picture;
    });
}
