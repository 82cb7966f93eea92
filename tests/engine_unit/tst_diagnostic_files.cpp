// The diagnostics package's pure pieces: the key mask, the JSON the package carries, file names,
// the lookup of the latest file and the support message.
#include "backend/ServerTranscriptResponse.h"
#include "backend/SessionMetaResponse.h"
#include "engine/diagnostics/DiagnosticFiles.h"
#include "engine/diagnostics/DiagnosticPayload.h"
#include "model/JsonReader.h"
#include "model/JsonWriting.h"
#include "text/UiText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace vesnara;
using namespace Qt::StringLiterals;

namespace {

const QString kBullets = QString(8, QChar(0x2022));

QStringList keysOf(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

/// Writes `name` in `directory` and gives it `modified` as its modification time.
void writeFile(const QDir& directory, const QString& name, const QDateTime& modified) {
    QFile file(directory.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    // A write still buffered at the close would set the time to now.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TstDiagnosticFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void masksTheKeyInUserPerceivedCharacters_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString family = u"👨‍👩‍👧"_s;
        const QString thumb = u"👍🏽"_s;
        const QString accented = u"e\u0301"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one") << u"a"_s << QString(1, QChar(0x2022));
        QTest::newRow("eight") << u"abcdefgh"_s << kBullets;
        QTest::newRow("nine") << u"abcdefghi"_s << u"abcd"_s + kBullets + u"fghi"_s;
        QTest::newRow("long keeps eight bullets")
            << u"sk-0123456789abcdefghijklmnopqrstuvwxyz"_s << u"sk-0"_s + kBullets + u"wxyz"_s;
        // Eight flags are 32 UTF-16 units but eight characters.
        QTest::newRow("eight flags") << u"🇫🇮🇸🇪🇳🇴🇩🇰🇮🇸🇪🇪🇱🇻🇱🇹"_s << kBullets;
        QTest::newRow("families around letters")
            << family + u"abcdefghij"_s + thumb << family + u"abc"_s + kBullets + u"hij"_s + thumb;
        QTest::newRow("combining marks")
            << accented.repeated(9) << accented.repeated(4) + kBullets + accented.repeated(4);
    }
    void masksTheKeyInUserPerceivedCharacters() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(maskedAPIKey(key), expected);
    }

    void cleansTheReasonForAFileName_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in use") << u"raw-without-pcm"_s << u"raw-without-pcm"_s;
        QTest::newRow("upper case and blanks") << u"STT Audio  Timeout"_s << u"stt-audio-timeout"_s;
        QTest::newRow("dashes trimmed, runs folded") << u"--a__b..c--"_s << u"a-b-c"_s;
        QTest::newRow("letters outside a-z") << u"Ääni katkesi"_s << u"ni-katkesi"_s;
        QTest::newRow("only illegal") << u"!!! ###"_s << u"fallback"_s;
        QTest::newRow("empty") << QString() << u"fallback"_s;
        QTest::newRow("path pieces") << u"../../etc/passwd"_s << u"etc-passwd"_s;
    }
    void cleansTheReasonForAFileName() {
        QFETCH(QString, reason);
        QFETCH(QString, expected);
        QCOMPARE(cleanDiagnosticReason(reason), expected);
    }

    void namesTheFiles() {
        QCOMPARE(automaticDiagnosticsFileName(u"?"_s, u"20260304-111502"_s),
                 u"vesnara-diagnoosi-auto-fallback-20260304-111502.json"_s);
        QCOMPARE(diagnosticsArchiveName(u"vesnara-diagnoosi"_s, u"20260304-111502"_s),
                 u"vesnara-diagnoosi-20260304-111502.zip"_s);
    }

    void findsTheNewestDiagnosticsFile() {
        QTemporaryDir temporary;
        QDir directory(temporary.path());
        const QDateTime base(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);
        QCOMPARE(latestDiagnosticsFile(directory.path()), std::nullopt);
        writeFile(directory, u"vesnara-diagnoosi-20260304-090000.zip"_s, base);
        writeFile(directory, u"vesnara-diagnoosi-auto-fallback-20260304-090100.json"_s,
                  base.addSecs(60));
        QCOMPARE(latestDiagnosticsFile(directory.path()),
                 directory.filePath(u"vesnara-diagnoosi-auto-fallback-20260304-090100.json"_s));

        // Newer, but not diagnostics files: hidden, other endings, other names, a directory.
        writeFile(directory, u".vesnara-diagnoosi-hidden.zip"_s, base.addSecs(600));
        writeFile(directory, u"vesnara-diagnoosi-notes.txt"_s, base.addSecs(600));
        writeFile(directory, u"other-20260304.zip"_s, base.addSecs(600));
        QVERIFY(directory.mkdir(u"vesnara-diagnoosi-folder.zip"_s));
        QCOMPARE(latestDiagnosticsFile(directory.path()),
                 directory.filePath(u"vesnara-diagnoosi-auto-fallback-20260304-090100.json"_s));

        // The name's case does not matter; the newest wins whatever its name sorts as.
        writeFile(directory, u"Vesnara-Diagnoosi-Renamed.ZIP"_s, base.addSecs(120));
        QCOMPARE(latestDiagnosticsFile(directory.path()),
                 directory.filePath(u"Vesnara-Diagnoosi-Renamed.ZIP"_s));

        QCOMPARE(latestDiagnosticsFile(directory.filePath(u"missing"_s)), std::nullopt);
        QCOMPARE(latestDiagnosticsFile(QString()), std::nullopt);
    }

    void writesTheSupportMessage() {
        const QString expected = u"Hei tuki,\n\nLiitän Vesnara-diagnoosin.\n\n"
                                 "- Aika: 04.03.2026 11:15\n- Sessio-ID: %1\n- Äänilähde: %2\n"
                                 "- STT-malli: chirp_3\n- Diagnostiikkapaketti: %3\n\n"
                                 "Kuvaus:\n[Kirjaa tähän mitä tapahtui]"_s;
        QCOMPARE(
            diagnosticsSupportTemplate({u"04.03.2026 11:15"_s, u"abc-123"_s,
                                        AudioInputMode::microphoneAndSystem, u"chirp_3"_s,
                                        u"vesnara-diagnoosi-x.zip"_s}),
            expected.arg(u"abc-123"_s, u"Mikki + systeemiääni"_s, u"vesnara-diagnoosi-x.zip"_s));
        QCOMPARE(
            diagnosticsSupportTemplate(
                {u"04.03.2026 11:15"_s, QString(), AudioInputMode::systemAudio, u"chirp_3"_s, {}}),
            expected.arg(u"-"_s, u"Systeemiääni"_s, u"(ei tallennettua pakettia)"_s));
    }

    void readmeEndsWithoutALineEnd() {
        const QByteArray readme = diagnosticsReadmeBytes();
        QVERIFY(readme.startsWith("Vesnara diagnostiikkapaketti\n\nSisalto:\n"));
        QVERIFY(readme.endsWith("- app-log.txt (sovelluksen loki)"));
        QCOMPARE(readme.count('\n'), 7);
    }

    void payloadHasTheDocumentedKeys() {
        DiagnosticExportPayload payload;
        payload.createdAt = u"2026-03-04T09:15:02Z"_s;
        const QJsonObject bare = payload.toJson();
        QCOMPARE(keysOf(bare), (QStringList{u"config"_s, u"createdAt"_s, u"logTail"_s, u"runtime"_s,
                                            u"sessionId"_s}));
        QCOMPARE(
            keysOf(bare.value(u"config"_s).toObject()),
            (QStringList{u"allowSystemFallback"_s, u"apiKeyMasked"_s, u"baseURL"_s,
                         u"defaultLanguage"_s, u"defaultModel"_s, u"mixedAutoDuckEnabled"_s,
                         u"mixedDuckingStrength"_s, u"mixedLimiterEnabled"_s, u"mixedMicGain"_s,
                         u"mixedPreset"_s, u"mixedSystemGain"_s, u"updateManifestURL"_s}));
        QCOMPARE(keysOf(bare.value(u"runtime"_s).toObject()),
                 (QStringList{u"audioFramesSent"_s,
                              u"hasAttemptedMicrophoneDeviceFallback"_s,
                              u"hasAttemptedMixedMicrophoneRestart"_s,
                              u"hasAttemptedSystemFallback"_s,
                              u"inputMode"_s,
                              u"isPaused"_s,
                              u"isRecording"_s,
                              u"isResumingRecording"_s,
                              u"isStartingRecording"_s,
                              u"language"_s,
                              u"micAudioLevel"_s,
                              u"micAudioPeak"_s,
                              u"micFramesSeen"_s,
                              u"micLabel"_s,
                              u"outgoingAudioLevel"_s,
                              u"outgoingAudioPeak"_s,
                              u"rawWithoutPCMStreak"_s,
                              u"sttModel"_s,
                              u"systemApplication"_s,
                              u"systemAudioLevel"_s,
                              u"systemAudioPeak"_s,
                              u"systemDisplay"_s,
                              u"systemFramesSeen"_s,
                              u"systemRawSamplesSeen"_s}));

        payload.sessionMeta = SessionMetaResponse{};
        payload.transcript = ServerTranscriptResponse{};
        QVERIFY(payload.toJson().contains(u"sessionMeta"_s));
        QVERIFY(payload.toJson().contains(u"transcript"_s));

        // Indented, keys in order.
        const QByteArray bytes = diagnosticJsonBytes(bare);
        QVERIFY(bytes.contains("\n    \"config\": {\n        \"allowSystemFallback\""));
        QVERIFY(bytes.indexOf("\"createdAt\"") < bytes.indexOf("\"logTail\""));

        payload.runtime.micAudioPeak = std::numeric_limits<double>::quiet_NaN();
        QVERIFY_THROWS_EXCEPTION(JsonEncodeError, payload.toJson());
    }

    // What the package writes of the server's records reads back as the same records.
    void serverRecordsReadBackUnchanged() {
        const SessionMetaResponse meta{
            .id = u"s-1"_s,
            .status = u"stopped"_s,
            .createdAt = u"2026-03-04T09:15:02.5Z"_s,
            .language = u"fi-FI"_s,
            .audioFrameCount = 120,
            .avgAudioLevel = 0.25,
            .finalCount = 3,
            .lastSttError = SessionMetaResponse::SessionErrorInfo{.code = 7, .message = u"x"_s},
        };
        QCOMPARE(SessionMetaResponse::fromJson(JsonReader(sessionMetaJson(meta))), meta);
        QCOMPARE(keysOf(sessionMetaJson(SessionMetaResponse{})), QStringList{});

        const ServerTranscriptResponse transcript{
            .sessionId = u"s-1"_s,
            .segments = {{.text = u"Hei"_s, .ts = u"2026-03-04T09:15:02Z"_s},
                         {.text = u"Moi"_s, .speakerLabel = u"B"_s}},
        };
        QCOMPARE(ServerTranscriptResponse::fromJson(JsonReader(serverTranscriptJson(transcript))),
                 transcript);
    }

    void urlsLoseTheirCredentials_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"https://stt.example.test/v1"_s
                               << u"https://stt.example.test/v1"_s;
        QTest::newRow("user and password")
            << u"https://user:salasana@stt.example.test/v1"_s << u"https://stt.example.test/v1"_s;
        QTest::newRow("not a URL") << u"ei osoite"_s << u"ei osoite"_s;
    }
    void urlsLoseTheirCredentials() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(urlWithoutCredentials(url), expected);
    }
};

QTEST_GUILESS_MAIN(TstDiagnosticFiles)
#include "tst_diagnostic_files.moc"
