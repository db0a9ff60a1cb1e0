// Placeholder translation unit for a layer whose folder holds no sources yet.
