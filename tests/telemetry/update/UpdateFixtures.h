#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Appcasts as a release server would publish them, kept in tests/data/update.
inline QByteArray updateFixture(const QString &name)
{
    QFile file(QStringLiteral(TEVRA_TEST_DATA_DIR "/update/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing update fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// A well-formed appcast whose one release notes text makes it `size` bytes or more.
inline QByteArray oversizedAppcast(qsizetype size)
{
    QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>)"
                      R"(<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">)"
                      R"(<channel><item><title>TevraTests 9.0.0</title><sparkle:version>9.0.0</sparkle:version><description>)";
    feed.append(QByteArray(size, 'x'));
    feed.append("</description></item></channel></rss>\n");
    return feed;
}
