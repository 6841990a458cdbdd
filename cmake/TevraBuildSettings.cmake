# Build settings: what the app talks to and how it names itself to those
# services. Secrets live here, set at configure time, never in the source.
# An empty endpoint means nothing is sent.
set(TEVRA_RELEASE_FEED_URL "https://releases.tevratests.com/tevratests_releases/appcast.xml"
    CACHE STRING "Appcast feed the update check reads")
set(TEVRA_DOCUMENTATION_URL "https://docs.tevratests.com"
    CACHE STRING "Documentation site opened from the About sheet")
set(TEVRA_ANALYTICS_ENDPOINT "" CACHE STRING "Analytics collection endpoint (GA4 Measurement Protocol base URL); empty sends nothing")
set(TEVRA_ANALYTICS_API_SECRET "" CACHE STRING "Analytics API secret")
set(TEVRA_CRASH_ENDPOINT "" CACHE STRING "Crash report upload endpoint; empty sends nothing")
set(TEVRA_FIREBASE_API_KEY "" CACHE STRING "Service options: API key")
set(TEVRA_FIREBASE_APP_ID "" CACHE STRING "Service options: application id")
set(TEVRA_FIREBASE_MESSAGING_SENDER_ID "" CACHE STRING "Service options: messaging sender id")
set(TEVRA_FIREBASE_PROJECT_ID "" CACHE STRING "Service options: project id")
set(TEVRA_FIREBASE_STORAGE_BUCKET "" CACHE STRING "Service options: storage bucket")
set(TEVRA_BUNDLE_ID "com.tevratests.TevraTests" CACHE STRING "The application's bundle identifier")
