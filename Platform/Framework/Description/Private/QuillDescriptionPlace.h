#pragma once

#include "QuillException.h"

#include <QJsonArray>
#include <QJsonObject>

/// A place in a description, such as `units.2.BusinessDB.FBFXBQItem[3].Rate`. It refers to the place around it and
/// becomes text only in a failure, so that a place for every value costs nothing.
class QuillDescriptionPlace
{
public:
    explicit QuillDescriptionPlace(QString name = {}) : m_name(std::move(name)) {}
    QuillDescriptionPlace(const QuillDescriptionPlace& outer, QString name) : m_outer(&outer), m_name(std::move(name))
    {}
    QuillDescriptionPlace(const QuillDescriptionPlace& outer, int index) : m_outer(&outer), m_index(index) {}
    Q_DISABLE_COPY_MOVE(QuillDescriptionPlace)

    QString text() const
    {
        const QString outer = m_outer ? m_outer->text() : QString();
        if (m_index >= 0)
            return outer + '[' + QString::number(m_index) + ']';
        return outer.isEmpty() ? m_name : outer + '.' + m_name;
    }

    [[noreturn]] void fail(const QString& cause) const
    {
        const QString place = text();
        throw QuillException(place.isEmpty() ? cause : place + ": " + cause);
    }

    QJsonObject object(const QJsonValue& value) const
    {
        if (!value.isObject())
            fail("expected an object");
        return value.toObject();
    }

    QJsonArray rows(const QJsonValue& value) const
    {
        if (!value.isArray())
            fail("expected an array of rows");
        return value.toArray();
    }

private:
    const QuillDescriptionPlace* m_outer = nullptr;
    QString m_name;
    int m_index = -1;
};
