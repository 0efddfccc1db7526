#pragma once

// To get at the CBOR inside a model file, and to give altered CBOR a sound checksum.

#include <QByteArray>

#include <zstd.h>

#include <memory>

inline QByteArray framed(const QByteArray& content)
{
    static const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    QByteArray frame(static_cast<int>(ZSTD_compressBound(content.size())), Qt::Uninitialized);
    const size_t size = ZSTD_compress2(context.get(), frame.data(), frame.size(), content.data(), content.size());
    return frame.left(static_cast<int>(size));
}

inline QByteArray unframed(const QByteArray& frame)
{
    QByteArray content(static_cast<int>(ZSTD_getFrameContentSize(frame.data(), frame.size())), Qt::Uninitialized);
    ZSTD_decompress(content.data(), content.size(), frame.data(), frame.size());
    return content;
}
