-- The demo's main script.
print("tulsk demo: main script running")
